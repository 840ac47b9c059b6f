#include "vizid/GeraBimestralSQLDespesa.h"

namespace geracaosql {

namespace {

// Sources of taxes and tax transfers (500 and 502), of any kind of resources.
QString fontesImpostos(const QString& ficha)
{
    return QStringLiteral("(%1.FONTE_STN LIKE '_.500%' OR %1.FONTE_STN LIKE '_.502%')").arg(ficha);
}

// What one of the two selects of a query returns as code and complement, and which records
// it takes.
struct Lado
{
    QString codigo;
    QString complemento;
    QString restricao; // further conditions, each on a line of its own; empty for all records
};

// The record under its category's VIZID code; sources 500 and 502 count as health (1002).
Lado codigoProprio(const QString& ficha, const QString& categoria)
{
    return {categoria + QStringLiteral(".CONTA_VIZID_2016"),
            QStringLiteral("CASE WHEN %1 THEN 1002 ELSE COALESCE(%2.COMPFR_STN, 0) END")
                .arg(fontesImpostos(ficha), ficha),
            QString()};
}

// Tax sources without the health complement once more, under the code of the expense not
// computed in the health minimum: 7000000000 current, 8000000000 any other.
Lado naoComputado(const QString& ficha, const QString& categoria)
{
    return {QStringLiteral("CASE WHEN LEFT(%1.CONTA_VIZID_2016, 1) = '3' THEN '7000000000' "
                           "ELSE '8000000000' END")
                .arg(categoria),
            QStringLiteral("0"),
            QStringLiteral("\n   AND %1\n   AND COALESCE(%2.COMPFR_STN, 0) <> 1002")
                .arg(fontesImpostos(ficha), ficha)};
}

QString uniao(const QString& primeiro, const QString& segundo, const QString& externo)
{
    return QStringLiteral("WITH RECURSIVE VIZID AS (\n%1\nUNION\n%2\n)\n%3")
        .arg(primeiro, segundo, externo);
}

QString selectDespesa(const Lado& lado, const Periodo& p)
{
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
                          " WHERE (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%')%5\n"
                          " GROUP BY 1, 2, 3, 4, 5, 6")
        .arg(lado.codigo, lado.complemento, p.inicial, p.final, lado.restricao);
}

QString selectRestos(const Lado& lado)
{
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
                          " WHERE (C.EXTRA = 'N') AND (C.FUNCAO = '10')%3\n"
                          " GROUP BY 1, 2, 3, 4, 5")
        .arg(lado.complemento, lado.codigo, lado.restricao);
}

QString selectSeguinte(const Lado& lado, const QString& inicial, const QString& final)
{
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
                          " WHERE (D.EXTRA = 'N') AND (D.FUNCAO LIKE '10%')%5\n"
                          " GROUP BY 1, 2, 3, 4, 5, 6")
        .arg(lado.codigo, lado.complemento, inicial, final, lado.restricao);
}

} // namespace

QString despesa(const Periodo& p)
{
    const QString D = QStringLiteral("D");
    const QString C = QStringLiteral("C");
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

} // namespace geracaosql
