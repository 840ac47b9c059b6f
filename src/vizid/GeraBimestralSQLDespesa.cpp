/*
 * Builds the texts of the health expense queries: the budget's execution, the amounts payable and
 * the next exercise's appropriations. Each query returns a record under its own category code and,
 * when it has a tax source without the health complement, once more under a code for expense not
 * computed. Each exists in two forms with the same columns in the same order: one unites two
 * selects that differ only in their Lado, the other groups the records once, marks them and reads
 * the marked groups twice. A change to the double-counting rule therefore has to be made in both
 * forms.
 */
#include "vizid/GeraBimestralSQLDespesa.h"

namespace geracaosql {

namespace {

// Sources of taxes and tax transfers (500 and 502), of any kind of resources.
QString fontesImpostos(const QString& ficha)
{
    // The underscore stands for exactly one character, so 1.500 and 2.502 both match. The
    // parentheses are needed because the text is also pasted between AND conditions.
    return QStringLiteral("(%1.FONTE_STN LIKE '_.500%' OR %1.FONTE_STN LIKE '_.502%')").arg(ficha);
}

// What one of the two selects of a query returns as code and complement, and which records
// it takes.
struct Lado
{
    // codigo and complemento are SQL expressions that already carry table aliases, so the select
    // they are pasted into must use the same ones: D for the record and C for its category in the
    // budget selects, the reverse in selectRestos.
    QString codigo;
    QString complemento;
    QString restricao; // further conditions, each on a line of its own; empty for all records
};

// The record under its category's VIZID code; sources 500 and 502 count as health (1002).
Lado codigoProprio(const QString& ficha, const QString& categoria)
{
    // Source 1.500 gives 1002 whatever the record's own complement is; source 1.600 keeps its own,
    // or 0 when it is null.
    return {categoria + QStringLiteral(".CONTA_VIZID_2016"),
            QStringLiteral("CASE WHEN %1 THEN 1002 ELSE COALESCE(%2.COMPFR_STN, 0) END")
                .arg(fontesImpostos(ficha), ficha),
            QString()};
}

// Tax sources without the health complement once more, under the code of the expense not
// computed in the health minimum: 7000000000 current, 8000000000 any other.
Lado naoComputado(const QString& ficha, const QString& categoria)
{
    // COALESCE lets a record with a null complement through, since a plain comparison of null with
    // 1002 would drop it. An amount of 100 in a category starting with 3, source 1.500 and no
    // complement, thus appears under its own code with 1002 and again under 7000000000 with 0. The
    // restriction starts with a line break and AND because it is appended to an existing WHERE.
    return {QStringLiteral("CASE WHEN LEFT(%1.CONTA_VIZID_2016, 1) = '3' THEN '7000000000' "
                           "ELSE '8000000000' END")
                .arg(categoria),
            QStringLiteral("0"),
            QStringLiteral("\n   AND %1\n   AND COALESCE(%2.COMPFR_STN, 0) <> 1002")
                .arg(fontesImpostos(ficha), ficha)};
}

QString uniao(const QString& primeiro, const QString& segundo, const QString& externo)
{
    // Both selects must return the same columns in the same order, and the outer text must read
    // from VIZID. UNION drops only rows equal in every column; as each select is grouped by its
    // key, that would take an own code equal to one of the two fixed codes.
    return QStringLiteral("WITH RECURSIVE VIZID AS (\n%1\nUNION\n%2\n)\n%3")
        .arg(primeiro, segundo, externo);
}

QString selectDespesa(const Lado& lado, const Periodo& p)
{
    // GROUP BY counts positions, so a key column added or removed before the sums means
    // renumbering it, here and in the outer select of despesa(). PREV_ATUAL is the appropriation
    // plus its changes: 100 and 20 give 120.
    return QStringLiteral("SELECT D.EMPRESA,\n"
                          "       %1 AS CODIGO,\n"
                          "       D.FONTE_STN AS FONTE_RECURSO_STN,\n"
                          "       D.SUBFUNCAO,\n"
                          "       COALESCE(D.TIPO_MSC, 'N') AS TIPO_MSC,\n"
                          "       %2 AS COMPFR_STN,\n"
                          "       SUM(A.DOTAC) AS PREV_INICIAL,\n"
                          "       (SUM(A.DOTAC) + SUM(A.ALTDO)) AS PREV_ATUAL,\n"
                          "       SUM(A.EMPATUAL) AS EMPENHADO,\n"
                          "       SUM(A.LIQATUAL) AS LIQUIDADO,\n"
                          "       SUM(A.PAGOATUAL) AS PAGO\n"
                          "  FROM DESPESA_NIVEL('%3', '%4') AS A\n"
                          " INNER JOIN DESDIS AS D ON D.FICHA = A.FICHA\n"
                          " INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC\n"
                          " WHERE (COALESCE(D.EXTRA, 'N') = 'N') AND (D.FUNCAO LIKE '10%')%5\n"
                          " GROUP BY 1, 2, 3, 4, 5, 6")
        .arg(lado.codigo, lado.complemento, p.inicial, p.final, lado.restricao);
}

QString selectRestos(const Lado& lado)
{
    // The complement comes before the code here, unlike in selectDespesa, which is why the
    // arguments are swapped as well. The reference date is 31 December joined to MEXER of CADCLI,
    // not a date from Periodo, and the subselect needs CADCLI to give a single row. COALESCE turns
    // a group whose amounts are all null into 0.
    return QStringLiteral("SELECT C.FONTE_STN AS FONTE_RECURSO_STN,\n"
                          "       %1 AS COMPFR_STN,\n"
                          "       COALESCE(C.TIPO_MSC, 'N') AS TIPO_MSC,\n"
                          "       %2 AS CODIGO,\n"
                          "       C.SUBFUNCAO,\n"
                          "       CAST(COALESCE(SUM(A.NPROCESSADO), 0) AS DOUBLE PRECISION) AS "
                          "\"NPROCESSADO\"\n"
                          "  FROM CALCULA_APAGAR('31.12.' || (SELECT MEXER FROM CADCLI)) A\n"
                          " INNER JOIN DESPES B ON B.PKEMP = A.PKEMP\n"
                          " INNER JOIN DESDIS C ON C.FICHA = A.FICHA\n"
                          " INNER JOIN TABCATEC AS D ON D.CATEC = A.CATEC\n"
                          " WHERE (COALESCE(C.EXTRA, 'N') = 'N') AND (C.FUNCAO = '10')%3\n"
                          " GROUP BY 1, 2, 3, 4, 5")
        .arg(lado.complemento, lado.codigo, lado.restricao);
}

QString selectSeguinte(const Lado& lado, const QString& inicial, const QString& final)
{
    // The column order differs from selectDespesa and has to match the outer select of
    // despesaSeguinte(), which groups by position too.
    return QStringLiteral("SELECT D.EMPRESA,\n"
                          "       %1 AS CODIGO,\n"
                          "       %2 AS COMPFR_STN,\n"
                          "       COALESCE(D.TIPO_MSC, 'N') AS TIPO_MSC,\n"
                          "       D.FONTE_STN AS FONTE_RECURSO_STN,\n"
                          "       D.SUBFUNCAO,\n"
                          "       SUM(A.DOTAC) AS PREV_INICIAL\n"
                          "  FROM DESPESA_NIVEL('%3', '%4') AS A\n"
                          " INNER JOIN DESDIS AS D ON D.FICHA = A.FICHA\n"
                          " INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC\n"
                          " WHERE (COALESCE(D.EXTRA, 'N') = 'N') AND (D.FUNCAO LIKE '10%')%5\n"
                          " GROUP BY 1, 2, 3, 4, 5, 6")
        .arg(lado.codigo, lado.complemento, inicial, final, lado.restricao);
}

// The one-pass forms of the queries below read the records once, grouped by their own code and
// marked when they also count under the code of the expense not computed; the marked groups are
// then read a second time through a two-row table of sides (1 own code, 2 not computed).
const QString kLados = QStringLiteral("CROSS JOIN (SELECT 1 AS LADO FROM RDB$DATABASE\n"
                                      "             UNION ALL SELECT 2 FROM RDB$DATABASE) L\n"
                                      " WHERE L.LADO = 1 OR G.NAO_COMPUTADO = 1");

// Gives 1 for exactly the records that the restriction of naoComputado lets through, so the two
// conditions must change together. A null source gives 0. kLados then yields two rows for a group
// marked 1 and one row for a group marked 0.
QString marcaNaoComputado(const QString& ficha)
{
    return QStringLiteral("CASE WHEN %1 AND COALESCE(%2.COMPFR_STN, 0) <> 1002 THEN 1 ELSE 0 END")
        .arg(fontesImpostos(ficha), ficha);
}

QString codigoDoLado()
{
    // Side 2 makes the same choice as naoComputado, but from the grouped code. The aliases G and L
    // must exist in the query that uses it: G is the grouped subselect and L the table of sides in
    // kLados.
    return QStringLiteral("CASE WHEN L.LADO = 1 THEN G.CONTA\n"
                          "            WHEN LEFT(G.CONTA, 1) = '3' THEN '7000000000' "
                          "ELSE '8000000000' END");
}

// Side 2 reports 0, as naoComputado does, so that the repeated amounts never carry the health
// complement.
const QString kComplementoDoLado =
    QStringLiteral("CASE WHEN L.LADO = 1 THEN G.COMPFR_STN ELSE 0 END");

// The health expense records of the budget with their appropriations and the given movement
// columns of DESPESA_NIVEL summed, grouped by entity, own code, source, subfunction, MSC type,
// complement and the not-computed mark.
QString despesaAgrupadaPorFicha(const QString& inicial, const QString& final, const QString& somas)
{
    // The mark must be part of the grouping because the complement column already shows 1002 for
    // every tax source. Take two records of one category starting with 3, source 1.500: 40 with
    // complement 1002 and 60 with none. Both show 1002 but have marks 0 and 1, so side 1 adds up
    // 100 under the own code and side 2 takes only the 60 to 7000000000. somas is pasted as whole
    // lines before FROM and must not end in a comma.
    const QString D = QStringLiteral("D");
    return QStringLiteral(
               "SELECT D.EMPRESA,\n"
               "               C.CONTA_VIZID_2016 AS CONTA,\n"
               "               D.FONTE_STN AS FONTE_RECURSO_STN,\n"
               "               D.SUBFUNCAO,\n"
               "               COALESCE(D.TIPO_MSC, 'N') AS TIPO_MSC,\n"
               "               %1 AS COMPFR_STN,\n"
               "               %2 AS NAO_COMPUTADO,\n"
               "%3\n"
               "          FROM DESPESA_NIVEL('%4', '%5') AS A\n"
               "         INNER JOIN DESDIS AS D ON D.FICHA = A.FICHA\n"
               "         INNER JOIN TABCATEC AS C ON C.CATEC = A.CATEC\n"
               "         WHERE (COALESCE(D.EXTRA, 'N') = 'N') AND (D.FUNCAO LIKE '10%')\n"
               "         GROUP BY 1, 2, 3, 4, 5, 6, 7")
        .arg(codigoProprio(D, QStringLiteral("C")).complemento, marcaNaoComputado(D), somas,
             inicial, final);
}

} // namespace

QString despesa(const Periodo& p)
{
    const QString D = QStringLiteral("D");
    const QString C = QStringLiteral("C");
    // The first Lado takes all health records and the second only the tax sources without the
    // complement; the outer select then sums by the six key columns.
    return uniao(selectDespesa(codigoProprio(D, C), p), selectDespesa(naoComputado(D, C), p),
                 QStringLiteral("SELECT EMPRESA, CODIGO, FONTE_RECURSO_STN, SUBFUNCAO, TIPO_MSC, "
                                "COMPFR_STN,\n"
                                "       SUM(PREV_INICIAL) AS PREV_INICIAL,\n"
                                "       SUM(PREV_ATUAL) AS PREV_ATUAL,\n"
                                "       SUM(EMPENHADO) AS EMPENHADO,\n"
                                "       SUM(LIQUIDADO) AS LIQUIDADO,\n"
                                "       SUM(PAGO) AS PAGO\n"
                                "  FROM VIZID\n"
                                " GROUP BY 1, 2, 3, 4, 5, 6"));
}

QString restosDespesa()
{
    // Here C is the record and D its category.
    const QString C = QStringLiteral("C");
    // The aliases change roles here, so codigoProprio and naoComputado get C as the record and D
    // as the category; passing them the other way round would name columns of the wrong table.
    const QString D = QStringLiteral("D");
    return uniao(selectRestos(codigoProprio(C, D)), selectRestos(naoComputado(C, D)),
                 QStringLiteral("SELECT FONTE_RECURSO_STN, COMPFR_STN, TIPO_MSC, CODIGO, "
                                "SUBFUNCAO,\n"
                                "       SUM(NPROCESSADO) AS \"NPROCESSADO\"\n"
                                "  FROM VIZID\n"
                                " GROUP BY 1, 2, 3, 4, 5"));
}

QString despesaSeguinte(const Periodo& p)
{
    // The dates come from the exercise year and not from the period: 2024 reads 01.01.2025 to
    // 31.01.2025. Only the initial appropriation is taken from that month.
    const QString ano = QString::number(p.ano + 1);
    const QString inicial = QStringLiteral("01.01.") + ano;
    const QString final = QStringLiteral("31.01.") + ano;
    const QString D = QStringLiteral("D");
    const QString C = QStringLiteral("C");
    return uniao(selectSeguinte(codigoProprio(D, C), inicial, final),
                 selectSeguinte(naoComputado(D, C), inicial, final),
                 QStringLiteral("SELECT EMPRESA, CODIGO, COMPFR_STN, TIPO_MSC, "
                                "FONTE_RECURSO_STN, SUBFUNCAO,\n"
                                "       SUM(PREV_INICIAL) AS PREV_INICIAL\n"
                                "  FROM VIZID\n"
                                " GROUP BY 1, 2, 3, 4, 5, 6"));
}

QString despesaAgrupada(const Periodo& p)
{
    // The outer sums bring together groups that the mark had kept apart on side 1. kLados brings
    // its own WHERE, so only GROUP BY or further conditions can follow it. Unlike despesa(), the
    // text also sorts by its keys.
    return QStringLiteral("SELECT G.EMPRESA,\n"
                          "       %1 AS CODIGO,\n"
                          "       G.FONTE_RECURSO_STN, G.SUBFUNCAO, G.TIPO_MSC,\n"
                          "       %2 AS COMPFR_STN,\n"
                          "       SUM(G.DOTAC) AS PREV_INICIAL,\n"
                          "       (SUM(G.DOTAC) + SUM(G.ALTDO)) AS PREV_ATUAL,\n"
                          "       SUM(G.EMPENHADO) AS EMPENHADO,\n"
                          "       SUM(G.LIQUIDADO) AS LIQUIDADO,\n"
                          "       SUM(G.PAGO) AS PAGO\n"
                          "  FROM (%3) G\n"
                          " %4\n"
                          " GROUP BY 1, 2, 3, 4, 5, 6\n"
                          " ORDER BY 1, 2, 3, 4, 5, 6")
        .arg(codigoDoLado(), kComplementoDoLado,
             despesaAgrupadaPorFicha(p.inicial, p.final,
                                     QStringLiteral("               SUM(A.DOTAC) AS DOTAC,\n"
                                                    "               SUM(A.ALTDO) AS ALTDO,\n"
                                                    "               SUM(A.EMPATUAL) AS EMPENHADO,\n"
                                                    "               SUM(A.LIQATUAL) AS LIQUIDADO,\n"
                                                    "               SUM(A.PAGOATUAL) AS PAGO")),
             kLados);
}

QString restosDespesaAgrupada()
{
    const QString C = QStringLiteral("C");
    // Only the complement of codigoProprio is used here; the category code is selected as CONTA
    // and turned into CODIGO by side. The cast and the COALESCE stand in the outer select, after
    // the last sum, and give the column the same type and zero as selectRestos.
    return QStringLiteral(
               "SELECT G.FONTE_RECURSO_STN,\n"
               "       %1 AS COMPFR_STN,\n"
               "       G.TIPO_MSC,\n"
               "       %2 AS CODIGO,\n"
               "       G.SUBFUNCAO,\n"
               "       CAST(COALESCE(SUM(G.NPROCESSADO), 0) AS DOUBLE PRECISION) AS "
               "\"NPROCESSADO\"\n"
               "  FROM (SELECT C.FONTE_STN AS FONTE_RECURSO_STN,\n"
               "               %3 AS COMPFR_STN,\n"
               "               COALESCE(C.TIPO_MSC, 'N') AS TIPO_MSC,\n"
               "               D.CONTA_VIZID_2016 AS CONTA,\n"
               "               C.SUBFUNCAO,\n"
               "               %4 AS NAO_COMPUTADO,\n"
               "               SUM(A.NPROCESSADO) AS NPROCESSADO\n"
               "          FROM CALCULA_APAGAR('31.12.' || (SELECT MEXER FROM CADCLI)) A\n"
               "         INNER JOIN DESPES B ON B.PKEMP = A.PKEMP\n"
               "         INNER JOIN DESDIS C ON C.FICHA = A.FICHA\n"
               "         INNER JOIN TABCATEC AS D ON D.CATEC = A.CATEC\n"
               "         WHERE (COALESCE(C.EXTRA, 'N') = 'N') AND (C.FUNCAO = '10')\n"
               "         GROUP BY 1, 2, 3, 4, 5, 6) G\n"
               " %5\n"
               " GROUP BY 1, 2, 3, 4, 5\n"
               " ORDER BY 1, 2, 3, 4, 5")
        .arg(kComplementoDoLado, codigoDoLado(), codigoProprio(C, QStringLiteral("D")).complemento,
             marcaNaoComputado(C), kLados);
}

QString despesaSeguinteAgrupada(const Periodo& p)
{
    const QString ano = QString::number(p.ano + 1);
    // The subselect gets DOTAC as its only sum, so no other movement column can be read from G
    // here. The period is again January of the year after the exercise, as in despesaSeguinte().
    return QStringLiteral("SELECT G.EMPRESA,\n"
                          "       %1 AS CODIGO,\n"
                          "       %2 AS COMPFR_STN,\n"
                          "       G.TIPO_MSC, G.FONTE_RECURSO_STN, G.SUBFUNCAO,\n"
                          "       SUM(G.DOTAC) AS PREV_INICIAL\n"
                          "  FROM (%3) G\n"
                          " %4\n"
                          " GROUP BY 1, 2, 3, 4, 5, 6\n"
                          " ORDER BY 1, 2, 3, 4, 5, 6")
        .arg(codigoDoLado(), kComplementoDoLado,
             despesaAgrupadaPorFicha(QStringLiteral("01.01.") + ano, QStringLiteral("31.01.") + ano,
                                     QStringLiteral("               SUM(A.DOTAC) AS DOTAC")),
             kLados);
}

} // namespace geracaosql
