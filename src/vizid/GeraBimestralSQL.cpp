/*
 * Builds the texts of the revenue queries; nothing is run here and no state is kept. Budget and
 * realised totals come from RECEITA_NIVEL joined to RECDIS and grouped by conta_vizid_2016, while
 * deductions come from the RECEIT postings. The correlated columns of receita() and the grouped
 * deducoesPorCodigo() share one text for those postings and the same code conditions, so both
 * forms count the same records. Callers get their dates through periodo() first, and pass
 * filtroCodre as a complete condition, since it is pasted right after an AND.
 */
#include "vizid/GeraBimestralSQL.h"

#include "platform/text/Convert.h"

#include <QStringList>

namespace geracaosql {

namespace {

// The code conditions on the deduction record: deductions of the revenue base, and FUNDEB
// deductions.
constexpr const char* kCodigosDeducao =
    "((NOT A.CODRE LIKE '95%') AND (NOT A.CODRE LIKE '97%') AND (NOT A.CODRE LIKE '91%'))";
// Together with kCodigosDeducao this splits the deduction records without overlap: a CODRE
// starting with 95 or 97 counts as FUNDEB, one starting with 98 as a deduction, and one starting
// with 91 as neither.
constexpr const char* kCodigosFundeb = "((A.CODRE LIKE '95%') OR (A.CODRE LIKE '97%'))";

// The postings of the budget's deduction records (A) from the first day of the exercise to the
// period's end, with the record each deducts from (B), indented by recuo.
QString lancamentosDeducao(const Periodo& p, const QString& recuo)
{
    // The lower bound is 1 January of the exercise and not p.inicial, so the sums are cumulative
    // whatever day the period starts. The text ends inside its WHERE clause, which lets deducao
    // append further AND conditions. The left join to B keeps postings with no deducted record,
    // with a null code.
    return QStringLiteral("%1  from RECEIT\n"
                          "%1 inner join RECDIS A on A.FICHA = RECEIT.FICHA\n"
                          "%1  left join DESPES on DESPES.PKEMP = RECEIT.PKEMP\n"
                          "%1  left join RECDIS B on B.FICHA = RECEIT.FICHADEDUZ\n"
                          "%1 where (COALESCE(A.EXTRA, 'N') = 'N')\n"
                          "%1   AND RECEIT.DTLAN >= '01.01.%2' AND RECEIT.DTLAN <= '%3'")
        .arg(recuo, QString::number(p.ano), p.final);
}

// The postings of deduction records whose deducted record carries the outer code, with their
// sign turned; the code condition tells deductions from FUNDEB deductions.
QString deducao(const Periodo& p, const char* condicaoCodigo, const QString& nome)
{
    // R belongs to the enclosing query, so this column only works where conta_vizid_2016 of R is
    // grouped. Postings of -30 and -20 give 50; a code without postings gives null, not zero.
    // Postings with a null code in B fail the equality and drop out.
    return QStringLiteral("       (select sum(receit.varec) * -1\n"
                          "%1\n"
                          "           AND %2\n"
                          "           AND B.conta_vizid_2016 = R.conta_vizid_2016) AS %3")
        .arg(lancamentosDeducao(p, QString(8, QLatin1Char(' '))), QLatin1String(condicaoCodigo),
             nome);
}

// Health revenues of the complementary information: VIZID code prefixes and the sources each
// group of codes may come from.
struct AlternativaRemuneracao
{
    // Both lists are separated by exactly one space: a doubled space would yield an empty item,
    // whose pattern no longer restricts the code or the source.
    const char* prefixos;
    const char* fontes;
};

// A record passes when one row accepts both its code and its source. Code 132101 with source 631
// passes by the second row and with 621 by the third, but with 635 by none. Rows may overlap,
// since they only filter and never repeat a record.
constexpr AlternativaRemuneracao kAlternativasRemuneracao[] = {
    {"192201", "631 632 633 636"},
    {"132101 132102 132103 132105 1329 171399 192250 241199", "600 601 602 603 604 605 631"},
    {"132101 132102 132103 132105 1329 192250", "621 632"},
    {"132101 132102 132103 132105 1329 192250", "622 633"},
    {"192299", "634 636 659"},
    {"1712521 1712522 1712523 1712524 172252", "635"},
    {"171999 172999 173999 241999 242999 243999", "636 659"},
    {"1310", "659"},
};

QString alternativas(const char* lista, const QString& modelo)
{
    QStringList testes;
    for (const QString& item : QString::fromLatin1(lista).split(QLatin1Char(' ')))
        testes << modelo.arg(item);
    return QLatin1Char('(') + testes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString condicaoRemuneracao()
{
    QStringList partes;
    for (const AlternativaRemuneracao& a : kAlternativasRemuneracao)
        partes << QLatin1Char('(') +
                      alternativas(a.prefixos, QStringLiteral("R.conta_vizid_2016 LIKE '%1%'")) +
                      QStringLiteral(" AND ") +
                      alternativas(a.fontes, QStringLiteral("R.FONTE_STN LIKE '_.%1%'")) +
                      QLatin1Char(')');
    // The outer parentheses hold the OR list together; without them the AND conditions around it
    // in remuneracao() would bind to single alternatives only.
    return QStringLiteral("(") + partes.join(QStringLiteral("\n    OR ")) + QLatin1Char(')');
}

} // namespace

QString deducoesReceita(const Periodo& p)
{
    return deducao(p, kCodigosDeducao, QStringLiteral("DEDUCOES"));
}

QString deducoesFundeb(const Periodo& p)
{
    return deducao(p, kCodigosFundeb, QStringLiteral("FUNDEB"));
}

// Parsing and formatting again means that only the text of a real date reaches the SQL literals.
// The year is taken as given and not compared with the dates.
Periodo periodo(const QString& inicial, const QString& final, int ano)
{
    return {text::formatDateDots(text::parseDate(inicial)),
            text::formatDateDots(text::parseDate(final)), ano};
}

QString receita(const Periodo& p, const QString& filtroCodre)
{
    // HAVING looks at the budgets and at MES, not at ATUAL: a code with zero budgets and a zero
    // MES sum is left out, and its deductions with it.
    return QStringLiteral("SELECT R.conta_vizid_2016 AS CODRE,\n"
                          "       SUM(A.ORCADA_INICIAL) AS \"ORCADA_INICIAL\",\n"
                          "       SUM(A.ORCADA_ATUAL) AS \"ORCADA_ATUAL\",\n"
                          "       SUM(A.ATUAL) AS \"REALIZADO\",\n"
                          "%1,\n"
                          "%2\n"
                          "  FROM RECEITA_NIVEL('%3','%4') A\n"
                          " INNER JOIN RECDIS R ON R.FICHA = A.FICHA\n"
                          " WHERE (COALESCE(R.EXTRA, 'N') = 'N') AND %5\n"
                          " GROUP BY R.conta_vizid_2016\n"
                          "HAVING (SUM(A.ORCADA_INICIAL) <> 0 or SUM(A.ORCADA_ATUAL) <> 0 or "
                          "(SUM(A.MES) <> 0))\n"
                          " ORDER BY 1")
        .arg(deducoesReceita(p), deducoesFundeb(p), p.inicial, p.final, filtroCodre);
}

QString receitaSemDeducoes(const Periodo& p, const QString& filtroCodre)
{
    // The typed nulls give DEDUCOES and FUNDEB the place and name they have in receita(), ready to
    // be filled. The filter and HAVING must stay equal to those of receita(), or the two forms
    // would list different codes.
    return QStringLiteral("SELECT R.conta_vizid_2016 AS CODRE,\n"
                          "       SUM(A.ORCADA_INICIAL) AS \"ORCADA_INICIAL\",\n"
                          "       SUM(A.ORCADA_ATUAL) AS \"ORCADA_ATUAL\",\n"
                          "       SUM(A.ATUAL) AS \"REALIZADO\",\n"
                          "       CAST(NULL AS NUMERIC(18,2)) AS DEDUCOES,\n"
                          "       CAST(NULL AS NUMERIC(18,2)) AS FUNDEB\n"
                          "  FROM RECEITA_NIVEL('%1','%2') A\n"
                          " INNER JOIN RECDIS R ON R.FICHA = A.FICHA\n"
                          " WHERE (COALESCE(R.EXTRA, 'N') = 'N') AND %3\n"
                          " GROUP BY R.conta_vizid_2016\n"
                          "HAVING (SUM(A.ORCADA_INICIAL) <> 0 or SUM(A.ORCADA_ATUAL) <> 0 or "
                          "(SUM(A.MES) <> 0))\n"
                          " ORDER BY 1")
        .arg(p.inicial, p.final, filtroCodre);
}

QString deducoesPorCodigo(const Periodo& p)
{
    // One pass splits the postings into both sums: -30 under a 98 code and -20 under a 95 code
    // give DEDUCOES 30 and FUNDEB 20. No filtroCodre applies here, so codes absent from
    // receitaSemDeducoes() can come back, as can a null code.
    return QStringLiteral("select B.conta_vizid_2016 AS CODRE,\n"
                          "       sum(CASE WHEN %1 THEN receit.varec END) * -1 AS DEDUCOES,\n"
                          "       sum(CASE WHEN %2 THEN receit.varec END) * -1 AS FUNDEB\n"
                          "%3\n"
                          " group by B.conta_vizid_2016")
        .arg(QLatin1String(kCodigosDeducao), QLatin1String(kCodigosFundeb),
             lancamentosDeducao(p, QString()));
}

QString receitaSeguinte(const Periodo& p, const QString& filtroCodre)
{
    return QStringLiteral("SELECT R.conta_vizid_2016 AS CODRE,\n"
                          "       SUM(A.ORCADA_INICIAL) AS \"ORCADA_INICIAL\"\n"
                          "  FROM RECEITA_NIVEL('%1','%2') A\n"
                          " INNER JOIN RECDIS R ON R.FICHA = A.FICHA\n"
                          " WHERE (COALESCE(R.EXTRA, 'N') = 'N') AND %3\n"
                          " GROUP BY R.conta_vizid_2016\n"
                          "HAVING (SUM(A.ORCADA_INICIAL) <> 0 or (SUM(A.MES) <> 0))\n"
                          " ORDER BY 1")
        .arg(p.inicial, p.final, filtroCodre);
}

QString remuneracao(const Periodo& p, const QString& filtroCodre)
{
    // RIGHT drops the leading kind of resources, so 1.631 and 2.631 are summed in one row as 631,
    // the form in which the source is looked up in the code table.
    return QStringLiteral("SELECT R.conta_vizid_2016 AS CODRE,\n"
                          "       RIGHT(R.FONTE_STN,3) FONTE_STN,\n"
                          "       SUM(A.ORCADA_INICIAL) AS \"ORCADA_INICIAL\",\n"
                          "       SUM(A.ORCADA_ATUAL) AS \"ORCADA_ATUAL\",\n"
                          "       SUM(A.ATUAL) AS \"REALIZADO\"\n"
                          "  FROM RECEITA_NIVEL('%1','%2') A\n"
                          " INNER JOIN RECDIS R ON R.FICHA = A.FICHA\n"
                          " WHERE (COALESCE(R.EXTRA, 'N') = 'N')\n"
                          "   AND %3\n"
                          "   AND %4\n"
                          " GROUP BY 1, 2\n"
                          "HAVING (SUM(A.ORCADA_INICIAL) <> 0 or SUM(A.ORCADA_ATUAL) <> 0 or "
                          "(SUM(A.MES) <> 0))\n"
                          " ORDER BY 1")
        .arg(p.inicial, p.final, condicaoRemuneracao(), filtroCodre);
}

} // namespace geracaosql
