#pragma once

#include <QString>

// The SQL texts of the generation's loaders. The period dates are pasted as date literals, as
// the stored procedures take them; they come from Periodo, which only holds valid dates.
namespace geracaosql {

// The period of a run: "dd.mm.yyyy" texts of valid dates and the exercise year.
struct Periodo
{
    QString inicial;
    QString final;
    int ano = 0;
};

// Checks and copies the period; a text that is not a date raises text::ConversionError.
Periodo periodo(const QString& inicial, const QString& final, int ano);

// The DEDUCOES and FUNDEB columns of a revenue query grouped by R.conta_vizid_2016: the
// deduction postings of the exercise up to the period's end, with their sign turned.
QString deducoesReceita(const Periodo& p);
QString deducoesFundeb(const Periodo& p);

// Revenue totals per VIZID code with their deductions and FUNDEB deductions.
QString receita(const Periodo& p, const QString& filtroCodre);
// receita() in two statements that read the deduction postings once instead of once per code:
// the codes' totals with empty DEDUCOES and FUNDEB, and the two deduction sums grouped by the
// code of the record deducted from, which the loader puts into the totals' rows.
QString receitaSemDeducoes(const Periodo& p, const QString& filtroCodre);
QString deducoesPorCodigo(const Periodo& p);
// The next exercise's initial revenue forecast per VIZID code.
QString receitaSeguinte(const Periodo& p, const QString& filtroCodre);
// Remuneration of deposits and other health revenues per VIZID code and source.
QString remuneracao(const Periodo& p, const QString& filtroCodre);

} // namespace geracaosql
