#include "verification/FontesEstados.h"

#include "data/TClientDataSet.h"
#include "platform/text/Convert.h"

// The SICOM tables of Minas Gerais. Up to 2022 one composition of two-digit groups with the
// application groups of the year, after a purge of the codes that no record uses; from 2023 the
// national three-digit groups, the state's source codes and the details, without a purge.
//
// No statement of the section carries the entity filter: probes, reloads and purges span every
// entity of the database. The reloads set no index and leave the work dataset open.

namespace carga {

namespace {

// A year branch up to 2022: the count probe that ends the section when its code exists, the
// application groups of the year, and the probe's code, a source group or an application group.
struct RamoAntigo
{
    int ano; // 2019 stands for every exercise up to 2019
    const char* sonda;
    const char* grupos;
    const char* grupoFonte;
    const char* grupoAplicacao;
};

const RamoAntigo kRamosAntigos[] = {
    {2019, "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='23' ",
     "2019.VINGRUPO", "23", ""},
    {2020, "SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='062' ",
     "2020.VINGRUPO", "", "062"},
    {2021, "SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='030' ",
     "2021.VINGRUPO", "", "030"},
    {2022, "SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='034' ",
     "2022.VINGRUPO", "", "034"},
};

// UpsertVinculo loads the work dataset itself for every row.
const Bloco kVinculos{.escritor = Escritor::Vinculo, .leitura = kTodasAsEntidadesAberta};

void purgaCodigosSemUso(Carga& c)
{
    for (const char* tabela : {"FONINDUSO", "FONGRUPO", "FONCODIGO"})
        c.purgaCodigos(QString::fromLatin1(tabela),
                       {"PPA_ACOES", "DESCON", "DESCON_DETALHE", "DESDIS", "DESORC", "EXTRA",
                        "RECDIS", "RECORC"});
}

// The stored group codes take at least two digits ("5" -> "05", "007" -> "07"); a code that
// is not a whole number ends the section.
void normalizaGrupos(Carga& c)
{
    c.abre(QStringLiteral("select * from fongrupo"), QString(), true);
    TClientDataSet& dados = c.trabalho();
    for (dados.first(); !dados.eof(); dados.next()) {
        const int valor = text::toInt32(dados.value(QStringLiteral("FONGRUPO")).toString());
        dados.edit();
        dados.setValue(QStringLiteral("FONGRUPO"),
                       QStringLiteral("%1").arg(valor, 2, 10, QLatin1Char('0')));
        dados.post();
    }
    c.salvaPassagem(dados);
}

// With codes in group 088 every unused application code goes, else only the court's unused
// rows. A failure of that delete is of no consequence to the load; the groups left without
// codes are deleted in any case. Up to 2019 group 060 is written before the probe on every load,
// as the first of the year's groups: the purge spares its default code, so the group stays too.
void purgaAplicacoes(Carga& c, bool poupa060)
{
    const bool completa =
        c.conta(QStringLiteral(
            "SELECT CAST(COUNT(VINCODIGO) AS INTEGER) Q FROM VINCODIGO WHERE VINGRUPO='088' ")) > 0;
    c.purgaAplicacoes(completa, Carga::FalhaDaPurga::Ignorada,
                      poupa060 ? QStringLiteral("060") : QString());
}

void composicaoAte2022(Carga& c, const Listas& l, const RamoAntigo& ramo)
{
    if (ramo.ano == 2019)
        c.bloco(kVinculos, l[QStringLiteral("2019.VINGRUPO.SEMPRE")]);
    // The probe's code comes after everything else, and only when no row before it failed.
    c.sobSonda(Sonda::contagem(QString::fromLatin1(ramo.sonda)), [&] {
        purgaCodigosSemUso(c);
        c.bloco(Bloco{.escritor = Escritor::FonIduso,
                      .recarga = "select * from foninduso",
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2019-2022.FONINDUSO")]);
        normalizaGrupos(c);
        c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                      .recarga = "select * from fongrupo",
                      .sentinela = QLatin1String(ramo.grupoFonte),
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2019-2022.FONGRUPO")]);
        c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                      .recarga = "select * from foncodigo",
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2019-2022.FONCODIGO")]);
        purgaAplicacoes(c, ramo.ano == 2019);
        c.bloco(Bloco{.escritor = Escritor::Vinculo,
                      .sentinela = QLatin1String(ramo.grupoAplicacao),
                      .leitura = kTodasAsEntidadesAberta},
                l[QString::fromLatin1(ramo.grupos)]);
    });
}

void composicaoDesde2023(Carga& c, const Listas& l)
{
    const QString detalhe = c.exercicio() >= 2025 ? QStringLiteral("3130") : QStringLiteral("1010");
    const QStringList sondas{
        QStringLiteral("select * from FONRO where FONRO = '%1' ").arg(detalhe),
        QStringLiteral("select FONGRUPO from FONGRUPO where FONGRUPO = '503' "),
        QStringLiteral("select * from FONCODIGO where FONCODIGO = '030' "),
        QStringLiteral("select * from FONCODIGO where FONCODIGO = '059' ")};
    // The detail the probe looks for first comes after everything else, and only when no row
    // before it failed.
    c.sobSonda(Sonda::doEncadeamento(sondas), [&] {
        c.bloco(Bloco{.escritor = Escritor::FonIduso,
                      .recarga = "select * from foninduso ",
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2023+.FONINDUSO")]);
        c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                      .recarga = "select * from fongrupo ",
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2023+.FONGRUPO")]);
        c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                      .recarga = "select * from FONCODIGO",
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2023+.FONCODIGO")]);
        c.bloco(Bloco{.escritor = Escritor::FonRo,
                      .recarga = "select * from FONRO ",
                      .sentinela = detalhe,
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2023+.FONRO")]);
        c.bloco(kVinculos, l[QStringLiteral("2023+.VINGRUPO")]);
    });
}

} // namespace

void secaoMG(Carga& c)
{
    const Listas& l = listas(QStringLiteral("fontes_mg"));
    const int ano = c.exercicio();
    if (ano >= 2023) {
        composicaoDesde2023(c, l);
        return;
    }
    const int lista = ano < 2019 ? 2019 : ano;
    for (const RamoAntigo& ramo : kRamosAntigos)
        if (ramo.ano == lista)
            composicaoAte2022(c, l, ramo);
}

} // namespace carga
