#include "verification/CargaFontes.h"
#include "verification/FontesEstados.h"

#include "data/TClientDataSet.h"

// The source groups and the application groups and codes of the AUDESP tables. The statements
// carry no entity filter, except the count of the four-digit FUNDEB codes.

namespace carga {

namespace {

const Listas& listasSP()
{
    return listas(QStringLiteral("fontes_sp"));
}

// The probe of one application group's code row on the work dataset.
QString sondaGrupo(const char* grupo)
{
    return QStringLiteral("SELECT VINGRUPO FROM VINCODIGO WHERE VINGRUPO = '%1' ")
        .arg(QLatin1String(grupo));
}

// The names the groups and codes had before these loads first rewrote them.
void guardaNomesAnteriores(Carga& c)
{
    c.executa(QStringLiteral("UPDATE VINGRUPO SET NOME_ANT= VINGRUPONOME WHERE NOME_ANT IS NULL "));
    c.executa(
        QStringLiteral("UPDATE VINCODIGO SET NOME_ANT= VINCODIGONOME WHERE NOME_ANT IS NULL "));
}

// A database that already numbers the FUNDEB Union-complement codes with four digits keeps
// that numbering for group 260.
bool fundebComQuatroDigitos(Carga& c)
{
    const QString sql = QStringLiteral("SELECT CAST(COUNT(*) AS INTEGER) QTD FROM VINCODIGO "
                                       "WHERE VINCODIGO IN ('7001', '7002', '7003') ");
    return c.conta(sql + c.filtro(sql), QStringLiteral("QTD")) > 0;
}

// The groups of the list that the table does not hold yet; the others keep what they have.
Lista gruposAusentes(Carga& c, const Lista& grupos)
{
    TClientDataSet& verifica = c.ambiente().cdsVerifica;
    verifica.close();
    verifica.setCommandText(QStringLiteral("SELECT * FROM FONGRUPO"));
    c.ambiente().conexao();
    verifica.open();
    verifica.setIndexFieldNames(QStringLiteral("FONGRUPO"));
    Lista ausentes;
    for (const Linha& grupo : grupos)
        if (!verifica.findKey({grupo.campo(0)}))
            ausentes.push_back(grupo);
    verifica.close();
    verifica.setIndexFieldNames(QString());
    return ausentes;
}

// The blocks set no index and leave the work dataset open when they end.
const Bloco kGrupos{.escritor = Escritor::FonGrupo,
                    .recarga = QStringLiteral("select * from fongrupo"),
                    .leitura = kTodasAsEntidadesAberta};

// Exercises after 2022: every source group is rewritten, then the application list.
void desde2023(Carga& c)
{
    const bool desde2025 = c.exercicio() >= 2025;
    // A load counts as done only when both probes find their row; the second is asked only
    // after the first found one.
    const Sonda sondas = Sonda::doEncadeamento(
        {sondaGrupo(desde2025 ? "113" : "690"), sondaGrupo(desde2025 ? "803" : "601")});
    const Listas& l = listasSP();
    // The group the second probe looks for comes last, and only when no row before it failed.
    c.sobSonda(sondas, [&] {
        c.bloco(kGrupos, l[QStringLiteral("2023+.FONGRUPO")]);
        guardaNomesAnteriores(c);
        const Lista& fundeb = fundebComQuatroDigitos(c)
                                  ? l[QStringLiteral("2023+.VINCULO.260.7001")]
                                  : l[QStringLiteral("2023+.VINCULO.260.701")];
        c.escreve(Escritor::Vinculo, l[QStringLiteral("2023+.VINCULO.ATE260")]);
        c.escreve(Escritor::Vinculo, fundeb);
        c.escreve(Escritor::Vinculo, l[QStringLiteral("2023+.VINCULO.DE261")],
                  desde2025 ? QStringLiteral("803") : QStringLiteral("601"));
    });
}

// Exercises 2021 and 2022: only the missing source groups, then the application list.
void de2021a2022(Carga& c)
{
    const Sonda sondas = Sonda::doEncadeamento(
        {QStringLiteral("SELECT VINGRUPO FROM VINCODIGO WHERE VINGRUPO = '260' AND "
                        "VINCODIGO = '701' AND VINCODIGONOME LIKE '%VAAF%' "),
         QStringLiteral("SELECT VINGRUPO FROM VINCODIGO WHERE VINGRUPO = '800' AND "
                        "VINCODIGO = '000' AND VINCODIGONOME LIKE '%PARL.IND%' ")});
    const Listas& l = listasSP();
    // As from 2023, the group the second probe looks for comes last.
    c.sobSonda(sondas, [&] {
        c.bloco(kGrupos, gruposAusentes(c, l[QStringLiteral("2021-2022.FONGRUPO")]));
        guardaNomesAnteriores(c);
        c.bloco(Bloco{.escritor = Escritor::Vinculo,
                      .sentinela = QStringLiteral("800"),
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2021-2022.VINCULO")]);
    });
}

} // namespace

// Two sub-sections with a handler each: a failure in the first does not keep the second from
// running.
void secaoSP(Carga& c)
{
    const QString mensagem = mensagemAUDESP(c.mexer());
    c.comTratamento(mensagem, [&] {
        if (c.exercicio() > 2022)
            desde2023(c);
    });
    c.comTratamento(mensagem, [&] {
        const int exercicio = c.exercicio();
        if (exercicio == 2021 || exercicio == 2022)
            de2021a2022(c);
    });
}

} // namespace carga
