#include "verification/FontesEstados.h"

#include "data/TClientDataSet.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

// The resource-source tables of the Piauí court's SAGRES: one list set per exercise from 2014
// (none for 2015 to 2017) and one for 2024 on. Every statement is taken as it stands, without the
// entity filter.

namespace carga {

namespace {

const Listas& pi()
{
    return listas(QStringLiteral("fontes_pi"));
}

QString atualizados(int ano)
{
    return QStringLiteral("TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS "
                          "PARA A TABELA DO SAGRES %1!")
        .arg(ano);
}

// The old tables kept group codes of one or two digits; the lists give three ("7" and "07"
// become "007", four digits or more stay). The edits are saved together, and a code that is not
// a number stops the branch before any is saved. The work dataset stays open on the whole
// table, on its first row, for the group block that follows.
void normalizaGrupos(Carga& c)
{
    const QString sql = QStringLiteral("select * from fongrupo");
    c.abre(sql, QString(), true);
    TClientDataSet& dados = c.trabalho();
    dados.first();
    while (!dados.eof()) {
        dados.edit();
        dados.setValue(QStringLiteral("FONGRUPO"),
                       tresDigitos(dados.value(QStringLiteral("FONGRUPO")).toString()));
        dados.post();
        dados.next();
    }
    c.salvaPassagem(dados);
    c.abre(sql, QString(), true);
    dados.first();
}

void purgaGruposSemUso(Carga& c)
{
    c.purgaCodigos(QStringLiteral("FONGRUPO"), {"PPA_ACOES", "DESCON", "RECORC", "DESORC"});
}

// The blocks of 2014 and 2018 write into the dataset that the normalisation leaves open and do
// not close it; the last application row stays loaded.
const Bloco kGrupos{.escritor = Escritor::FonGrupo, .leitura = kTodasAsEntidadesAberta};
const Bloco kAplicacoes{.escritor = Escritor::Vinculo, .leitura = kTodasAsEntidadesAberta};

// Runs while no application code is a default one, that is, before the 2014 table was loaded.
// Every application row writes a default code, so a row refused here stays missing.
void sagres2014(Carga& c)
{
    const Listas& l = pi();
    Sonda semPadroes = Sonda::contagem(QStringLiteral(
        "SELECT CAST(COUNT(VINCODIGO) AS INTEGER) Q FROM VINCODIGO WHERE PADRAO='S' "));
    semPadroes.contados = QStringLiteral("códigos padrão (PADRAO = 'S')");
    const bool gravou = c.sobSonda(semPadroes, [&] {
        purgaGruposSemUso(c);
        // The branch runs only without default codes, so this deletes nothing but the groups
        // left without codes.
        c.purgaAplicacoes(false);
        normalizaGrupos(c);
        c.bloco(kGrupos, l[QStringLiteral("2014.FONGRUPO")]);
        c.bloco(kAplicacoes, l[QStringLiteral("2014.VINGRUPO")]);
    });
    if (gravou)
        c.avisa(atualizados(2014), TipoDialogo::Informacao);
}

// Runs while group 960 is absent. Group 960, which marks the load, is written after the
// application groups, and only when no row before it failed.
void sagres2018(Carga& c)
{
    const Listas& l = pi();
    const Sonda sem960 = Sonda::contagem(QStringLiteral(
        "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='960' "));
    const bool gravou = c.sobSonda(sem960, [&] {
        purgaGruposSemUso(c);
        // A database that holds group 540 keeps only the application codes in use; any other
        // drops only the unused default codes. A failure of the count or of the delete does not
        // stop the load; the groups left without codes go in any case.
        std::optional<bool> completa;
        try {
            completa =
                c.conta(QStringLiteral("SELECT CAST(COUNT(VINCODIGO) AS INTEGER) Q FROM VINCODIGO "
                                       "WHERE VINGRUPO='540' ")) > 0;
        } catch (const std::exception&) {
        }
        if (completa)
            c.purgaAplicacoes(*completa, Carga::FalhaDaPurga::Ignorada);
        else
            c.purgaGruposSemCodigo();
        normalizaGrupos(c);
        c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                      .sentinela = QStringLiteral("960"),
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2018.FONGRUPO")]);
        c.bloco(kAplicacoes, l[QStringLiteral("2018.VINGRUPO")]);
    });
    if (gravou)
        c.avisa(atualizados(2018), TipoDialogo::Informacao);
}

// Rewritten on every load, each list over the whole table.
void sagres2019(Carga& c)
{
    const Listas& l = pi();
    const bool gravou = c.sobSonda([&] {
        c.bloco(Bloco{.escritor = Escritor::FonIduso,
                      .recarga = "select * from foninduso",
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2019.FONINDUSO")]);
        c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                      .recarga = "select * from fongrupo",
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2019.FONGRUPO")]);
        c.bloco(kAplicacoes, l[QStringLiteral("2019.VINGRUPO")]);
    });
    if (gravou)
        c.avisa(atualizados(2019), TipoDialogo::Aviso);
}

// The identifiers of use of 2020 and 2021, written into the probe's empty result.
void usos2020(Carga& c, const Lista& lista)
{
    c.bloco(
        Bloco{.escritor = Escritor::FonIduso,
              .sonda = Sonda::linhas(QStringLiteral("select * from foninduso where foninduso = 2")),
              .sentinela = QStringLiteral("2"),
              .leitura = kTodasAsEntidades},
        lista);
}

// Application groups written while the probed group is absent.
void aplicacoes2020(Carga& c, const QString& grupo, const Lista& lista)
{
    c.bloco(Bloco{.escritor = Escritor::Vinculo,
                  .sonda = Sonda::linhas(
                      QStringLiteral("select * from vingrupo where vingrupo = '%1' ").arg(grupo)),
                  .sentinela = grupo,
                  .leitura = kTodasAsEntidades},
            lista);
}

// Details written over the whole table while the probed detail is absent.
void detalhes(Carga& c, const QString& codigo, const Lista& lista)
{
    c.bloco(Bloco{.escritor = Escritor::FonRo,
                  .sonda = Sonda::linhas(
                      QStringLiteral("SELECT * FROM FONRO WHERE FONRO = '%1' ").arg(codigo)),
                  .recarga = QStringLiteral("SELECT * FROM FONRO"),
                  .indice = QStringLiteral("FONRO"),
                  .sentinela = codigo,
                  .leitura = kTodasAsEntidades},
            lista);
}

void sagres2020(Carga& c)
{
    const Listas& l = pi();
    usos2020(c, l[QStringLiteral("2020.FONINDUSO")]);
    c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                  .sonda = Sonda::linhas(
                      QStringLiteral("select * from fongrupo where fongrupo = '550' ")),
                  .sentinela = QStringLiteral("550"),
                  .leitura = kTodasAsEntidades},
            l[QStringLiteral("2020.FONGRUPO")]);
    aplicacoes2020(c, QStringLiteral("170"), l[QStringLiteral("2020.VINGRUPO")]);
    detalhes(c, QStringLiteral("9130"), l[QStringLiteral("2020.FONRO")]);
}

// The groups of 2021 are written unless both VAAT groups, 118 and 129, are there; the rows go
// into the empty result of the probe that found nothing, so only the groups the table lacks.
void grupos2021(Carga& c, const Lista& lista)
{
    const QString vaat = QStringLiteral(
        "select * from fongrupo where fongrupo = '%1' and FONGRUPODESC LIKE '%VAAT%' ");
    c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                  .sonda = Sonda::doEncadeamento(
                      {vaat.arg(QStringLiteral("118")), vaat.arg(QStringLiteral("129"))}),
                  .sentinela = QStringLiteral("129"),
                  .leitura = kTodasAsEntidades},
            lista);
}

void sagres2021(Carga& c)
{
    const Listas& l = pi();
    usos2020(c, l[QStringLiteral("2021.FONINDUSO")]);
    grupos2021(c, l[QStringLiteral("2021.FONGRUPO")]);
    aplicacoes2020(c, QStringLiteral("118"), l[QStringLiteral("2021.VINGRUPO")]);
    detalhes(c, QStringLiteral("2100"), l[QStringLiteral("2021.FONRO")]);
}

// From 2022 every list is written over the whole table while its probed code is absent; the last
// row whose first year is not after the exercise applies. The groups of 2024 are probed by 721,
// first listed that year: the older groups (704 among them) are already in a database carried
// over from 2023, and probing one of them would keep 720 and 721 from ever being written.
struct Desde2022
{
    int ano;
    const char* listas;
    const char* grupo;
    const char* detalhe;
};

constexpr Desde2022 kDesde2022[] = {
    {2022, "2022", "604", "1111"},  {2023, "2023", "605", "7000"},  {2024, "2024+", "721", "7000"},
    {2025, "2024+", "804", "3202"}, {2026, "2024+", "722", "3202"},
};

void sagres2022(Carga& c, int ano)
{
    const Desde2022* vigente = nullptr;
    for (const Desde2022& d : kDesde2022)
        if (d.ano <= ano)
            vigente = &d;
    const Listas& l = pi();
    const QString nome = QString::fromLatin1(vigente->listas);
    const auto lista = [&](const char* tabela) -> const Lista& {
        return l[nome + QLatin1Char('.') + QLatin1String(tabela)];
    };
    const QString grupo = QString::fromLatin1(vigente->grupo);
    c.bloco(
        Bloco{.escritor = Escritor::FonIduso,
              .sonda = Sonda::linhas(QStringLiteral("select * from foninduso where foninduso = 9")),
              .recarga = QStringLiteral("select * from foninduso"),
              .sentinela = QStringLiteral("9"),
              .leitura = kTodasAsEntidades},
        lista("FONINDUSO"));
    c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                  .sonda = Sonda::linhas(
                      QStringLiteral("select * from fongrupo where fongrupo = '%1' ").arg(grupo)),
                  .recarga = QStringLiteral("select * from fongrupo"),
                  .sentinela = grupo,
                  .leitura = kTodasAsEntidades},
            lista("FONGRUPO"));
    c.bloco(Bloco{.escritor = Escritor::Vinculo,
                  .sonda = Sonda::linhas(
                      QStringLiteral("select * from vingrupo where vingrupo = '999' ")),
                  .recarga = QStringLiteral("select * from vingrupo"),
                  .sentinela = QStringLiteral("999"),
                  .leitura = kTodasAsEntidades},
            lista("VINGRUPO"));
    detalhes(c, QString::fromLatin1(vigente->detalhe), lista("FONRO"));
}

} // namespace

void secaoPI(Carga& c)
{
    const int ano = c.exercicio();
    if (ano == 2014)
        sagres2014(c);
    else if (ano == 2018)
        sagres2018(c);
    else if (ano == 2019)
        sagres2019(c);
    else if (ano == 2020)
        sagres2020(c);
    else if (ano == 2021)
        sagres2021(c);
    else if (ano >= 2022)
        sagres2022(c, ano);
}

} // namespace carga
