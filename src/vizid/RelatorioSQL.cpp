/*
 * Builds the text of the SQL queries on health revenue and expenses and of the checks for accounts
 * without a relation; it runs none of them. filtroFonte() makes a condition on alias D, the DESDIS
 * alias in despesa(), where such a filter is spliced in. Filters are inserted as raw text after an
 * AND, so each must be a complete condition, with its own parentheses around any OR. Where a query
 * names :DATAINI and :DATAFIM the caller has to bind them; the other queries carry their dates in
 * the text.
 */
#include "vizid/RelatorioSQL.h"

#include "pcasp/PCASP.h"

#include <QStringList>

namespace relatoriosql {

namespace {

// Resource sources of health expenses until 2021 (group . source).
constexpr const char* kFontesAte2021[] = {"001", "211", "212", "213", "214",
                                          "215", "220", "230", "240", "290"};

// Sources of health expenses from 2022 beside the two health purposes.
const char* const kTermosDesde2022 =
    "OR (D.FONTE_STN LIKE '_.755%' AND COALESCE(D.COMPFR_STN,0) = 0) "
    "OR (D.FONTE_STN LIKE '_.710%') OR (D.FONTE_STN LIKE '_.749%') OR (D.FONTE_STN LIKE "
    "'_.754%')"
    "OR (D.FONTE_STN LIKE '_.501%' AND (COALESCE(D.COMPFR_STN,0) = 0 or COALESCE(D.COMPFR_STN,0) "
    "= 1002)) "
    "OR (D.FONTE_STN LIKE '_.706%') "
    "OR (D.FONTE_STN LIKE '_.761%' AND COALESCE(D.COMPFR_STN,0) = 1002) "
    "OR (D.FONTE_STN LIKE '_.605%') ";

} // namespace

// Up to 2021 the sources come from a fixed list, and neither go nor pcasp is used. From 2022 the
// condition joins two purpose filters obtained from pcasp with the fixed terms, and
// somenteExercicio has an effect only together with go.
QString filtroFonte(int exercicio, bool somenteExercicio, bool go, IPCASP& pcasp)
{
    if (exercicio <= 2021) {
        // In LIKE an underscore matches exactly one character. Source 001 gives '1.001%' when only
        // the exercise is wanted and '_.001%' otherwise, which also accepts 2.001.
        const QString grupo = somenteExercicio ? QStringLiteral("1") : QStringLiteral("_");
        QStringList testes;
        for (const char* fonte : kFontesAte2021)
            testes << QStringLiteral("D.FONTE_STN LIKE '%1.%2%'").arg(grupo, QLatin1String(fonte));
        // The outer parentheses keep the OR list together when the caller puts AND in front of it.
        return QLatin1Char('(') + testes.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
    }
    const QString alias = QStringLiteral("D");
    const QString p11 =
        pcasp.FiltroFinalidade(alias, QString(), TFinalidadeRecurso::frSaudeProprios, nullptr);
    const QString p12 =
        pcasp.FiltroFinalidade(alias, QString(), TFinalidadeRecurso::frSaudeVinculado, nullptr);
    QString filtro = QStringLiteral("((") + p11 + QStringLiteral(") OR (") + p12 +
                     QStringLiteral(")  ") + QString::fromLatin1(kTermosDesde2022) +
                     QLatin1Char(')');
    // The replacement runs on the finished text, so it also reaches any such pattern in the two
    // pcasp filters: '_.755%' becomes '1.755%'.
    if (go && somenteExercicio)
        filtro.replace(QStringLiteral("_."), QStringLiteral("1."));
    return filtro;
}

QString receita(const geracaosql::Periodo& p, const QString& filtroCodre, bool sexto)
{
    // The four texts go into one arg() call, which replaces all markers in a single pass, so a
    // percent sign inside filtroCodre is not taken for a marker. A null EXTRA counts as 'N'. A
    // code is left out only when both its initial budget and its MES total are zero. With sexto
    // the result gains ORCADA_ANO_SEGUINTE, null in each row but typed as a double by the CAST.
    return QStringLiteral("SELECT R.CONTA_VIZID_2016 AS CODRE,\n"
                          "       SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL,\n"
                          "       SUM(A.ORCADA_ATUAL) AS ORCADA_ATUAL,\n"
                          "       SUM(A.ATUAL) AS REALIZADO,\n"
                          "%1,\n"
                          "%2,\n"
                          "%3"
                          "       CAST('' AS VARCHAR(30)) AS CODRE_FORMATADO,\n"
                          "       CAST('' AS VARCHAR(250)) AS NOME_RECEITA\n"
                          "  FROM RECEITA_NIVEL(:DATAINI, :DATAFIM) A\n"
                          " INNER JOIN RECDIS R ON R.FICHA = A.FICHA\n"
                          " WHERE (COALESCE(R.EXTRA, 'N') = 'N') AND %4\n"
                          " GROUP BY R.CONTA_VIZID_2016\n"
                          "HAVING (SUM(A.ORCADA_INICIAL) <> 0 OR SUM(A.MES) <> 0)\n"
                          " ORDER BY 1")
        .arg(geracaosql::deducoesReceita(p), geracaosql::deducoesFundeb(p),
             sexto ? QStringLiteral("       CAST(NULL AS DOUBLE PRECISION) AS "
                                    "ORCADA_ANO_SEGUINTE,\n")
                   : QString(),
             filtroCodre);
}

QString receitaSeguinte(const geracaosql::Periodo& p, const QString& filtroCodre)
{
    // Unlike receita(), the period is written into the text as quoted literals, so there is
    // nothing to bind; p.inicial and p.final must already be in a form the database reads as
    // dates.
    return QStringLiteral("SELECT R.CONTA_VIZID_2016 AS CODRE,\n"
                          "       SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL\n"
                          "  FROM RECEITA_NIVEL('%1', '%2') A\n"
                          " INNER JOIN RECDIS R ON R.FICHA = A.FICHA\n"
                          " WHERE (COALESCE(R.EXTRA, 'N') = 'N') AND %3\n"
                          " GROUP BY R.CONTA_VIZID_2016\n"
                          "HAVING (SUM(A.ORCADA_INICIAL) <> 0 OR SUM(A.MES) <> 0)\n"
                          " ORDER BY 1")
        .arg(p.inicial, p.final, filtroCodre);
}

QString despesa(const QString& filtroFonte, bool sexto)
{
    // GROUP BY refers to the first six columns by position, so a column added or moved among them
    // changes the grouping; new sums or constants belong after them, as the two sexto columns do.
    // PREV_ATUAL adds the changes to the initial amount: 1000 with changes of -200 gives 800. The
    // LEFT JOINs keep expenses whose subfunction or fonte has no row, with an empty name.
    return QStringLiteral("SELECT D.EMPRESA,\n"
                          "       C.CONTA_VIZID_2016 AS CATEC,\n"
                          "       D.FONTE_STN AS FONTE_RECURSO_STN,\n"
                          "       F.NOME AS NOME_FONTE_STN,\n"
                          "       D.SUBFUNCAO,\n"
                          "       S.NOME AS NOME_SUBFUNCAO,\n"
                          "       SUM(A.DOTAC) AS PREV_INICIAL,\n"
                          "       SUM(A.DOTAC) + SUM(A.ALTDO) AS PREV_ATUAL,\n"
                          "       SUM(A.EMPATUAL) AS EMPENHADO,\n"
                          "       SUM(A.LIQATUAL) AS LIQUIDADO,\n"
                          "       SUM(A.PAGOATUAL) AS PAGO,\n"
                          "%1"
                          "       CAST('' AS VARCHAR(250)) AS NOME_DESPESA_VIZID,\n"
                          "       CAST('' AS VARCHAR(30)) AS CATEC_FORMATADO\n"
                          "  FROM DESPESA_NIVEL(:DATAINI, :DATAFIM) A\n"
                          " INNER JOIN DESDIS D ON D.FICHA = A.FICHA\n"
                          " INNER JOIN TABCATEC C ON C.CATEC = A.CATEC\n"
                          "  LEFT JOIN TABSUBFUNCAO S ON S.SUBFUNCAO = D.SUBFUNCAO\n"
                          "  LEFT JOIN FONTE_STN F ON F.FONTE_STN = D.FONTE_STN\n"
                          " WHERE (COALESCE(D.EXTRA, 'N') = 'N') AND (D.FUNCAO LIKE '10%')\n"
                          "   AND %2\n"
                          " GROUP BY 1, 2, 3, 4, 5, 6")
        .arg(sexto ? QStringLiteral("       CAST(0 AS DOUBLE PRECISION) AS RESTOS,\n"
                                    "       CAST(0 AS DOUBLE PRECISION) AS ORCADA_ANO_SEGUINTE,\n")
                   : QString(),
             filtroFonte);
}

QString restos()
{
    // The closing date is put together by the database from the year in CADCLI: a MEXER of 2024
    // gives '31.12.2024'. Here C is DESDIS and D is TABCATEC, the reverse of despesa(), so a
    // filter written for that query does not fit this one. B supplies no column; its inner join
    // only drops balances without a DESPES row.
    return QStringLiteral(
        "SELECT C.FONTE_STN AS FONTE_RECURSO_STN,\n"
        "       F.NOME AS NOME_FONTE_STN,\n"
        "       S.NOME AS NOME_SUBFUNCAO,\n"
        "       D.CONTA_VIZID_2016 AS CATEC,\n"
        "       C.SUBFUNCAO,\n"
        "       CAST(COALESCE(SUM(A.NPROCESSADO), 0) AS DOUBLE PRECISION) AS NPROCESSADO\n"
        "  FROM CALCULA_APAGAR('31.12.' || (SELECT FIRST 1 MEXER FROM CADCLI)) A\n"
        " INNER JOIN DESPES B ON B.PKEMP = A.PKEMP\n"
        " INNER JOIN DESDIS C ON C.FICHA = A.FICHA\n"
        " INNER JOIN TABCATEC D ON D.CATEC = A.CATEC\n"
        "  LEFT JOIN TABSUBFUNCAO S ON S.SUBFUNCAO = C.SUBFUNCAO\n"
        "  LEFT JOIN FONTE_STN F ON F.FONTE_STN = C.FONTE_STN\n"
        " WHERE (C.FUNCAO = '10')\n"
        " GROUP BY 1, 2, 3, 4, 5\n"
        " ORDER BY 1");
}

QString despesaSeguinte(int anoSeguinte, const QString& fonteExcluida)
{
    const QString ano = QString::number(anoSeguinte);
    // Both dates take the same year, so 2025 reads 01.01.2025 to 31.01.2025. An excluded fonte of
    // 605 gives NOT LIKE '_.605%'. Records with a null fonte drop out too, because NOT LIKE on
    // null is not true, and an empty exclusion would drop every fonte with a dot in second place.
    return QStringLiteral("SELECT D.EMPRESA,\n"
                          "       C.CONTA_VIZID_2016 AS CATEC,\n"
                          "       F.NOME AS NOME_FONTE_STN,\n"
                          "       S.NOME AS NOME_SUBFUNCAO,\n"
                          "       D.FONTE_STN AS FONTE_RECURSO_STN,\n"
                          "       D.SUBFUNCAO,\n"
                          "       SUM(A.DOTAC) AS PREV_INICIAL\n"
                          "  FROM DESPESA_NIVEL('01.01.%1', '31.01.%1') A\n"
                          " INNER JOIN DESDIS D ON D.FICHA = A.FICHA\n"
                          " INNER JOIN TABCATEC C ON C.CATEC = A.CATEC\n"
                          "  LEFT JOIN TABSUBFUNCAO S ON S.SUBFUNCAO = D.SUBFUNCAO\n"
                          "  LEFT JOIN FONTE_STN F ON F.FONTE_STN = D.FONTE_STN\n"
                          " WHERE (COALESCE(D.EXTRA, 'N') = 'N') AND (D.FUNCAO LIKE '10%')\n"
                          "   AND (D.FONTE_STN NOT LIKE '_.%2%')\n"
                          " GROUP BY 1, 2, 3, 4, 5, 6")
        .arg(ano, fonteExcluida);
}

QString semRelacionamentoReceita(const QString& filtroCodre)
{
    // EXISTS counts a record once however many RECTAB rows share its CODRE, where a join would
    // repeat it. The filter ends the statement and may refer to alias R.
    return QStringLiteral("SELECT COUNT(*) AS TOT_REC\n"
                          "  FROM RECDIS R\n"
                          " WHERE EXISTS (SELECT 1 FROM RECTAB T WHERE T.CODRE = R.CODRE)\n"
                          "   AND (COALESCE(R.EXTRA, 'N') = 'N')\n"
                          "   AND R.CONTA_VIZID_2016 IS NULL\n"
                          "   AND ") +
           filtroCodre;
}

QString semRelacionamentoDespesa()
{
    // The same five-part comparison is needed for two tables, so the alias is left as a marker:
    // the first use fills it with D, the second with E.
    const QString mesmaCategoria =
        QStringLiteral("%1.CATEGORIA = T.CATEGORIA AND %1.GRUPO = T.GRUPO"
                       " AND %1.MODALIDADE = T.MODALIDADE AND %1.ELEMENTO = T.ELEMENTO"
                       " AND %1.DESDOBRO = T.DESDOBRO");
    // Counts categories without a code that are in use, either by a budget record or by an
    // expense. The second EXISTS compares the parts held by the expense itself, so a category
    // counts even if only DESPES carries it; the joined DESDIS row serves only for the EXTRA and
    // function tests. A null EXTRA passes as not 'S'.
    return QStringLiteral("SELECT COUNT(*) AS TOT\n"
                          "  FROM TABCATEC T\n"
                          " WHERE T.CONTA_VIZID_2016 IS NULL\n"
                          "   AND (EXISTS (SELECT 1 FROM DESDIS D WHERE %1\n"
                          "                   AND COALESCE(D.EXTRA, '') <> 'S'"
                          " AND D.FUNCAO LIKE '10%')\n"
                          "        OR EXISTS (SELECT 1 FROM DESPES E"
                          " INNER JOIN DESDIS D ON D.FICHA = E.FICHA WHERE %2\n"
                          "                   AND COALESCE(D.EXTRA, '') <> 'S'"
                          " AND D.FUNCAO LIKE '10%'))")
        .arg(mesmaCategoria.arg(QStringLiteral("D")), mesmaCategoria.arg(QStringLiteral("E")));
}

} // namespace relatoriosql
