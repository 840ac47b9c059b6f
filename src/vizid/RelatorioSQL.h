#pragma once

#include "vizid/GeraBimestralSQL.h"

#include <QString>

class IPCASP;

// The SQL texts of the conference reports. The period of the current exercise goes in as the
// parameters :DATAINI and :DATAFIM; the other dates are pasted as literals of valid dates.
namespace relatoriosql {

// Revenue per VIZID code up to the period's end (p.final is the end as "dd.mm.yyyy");
// the sixth bimester adds the next exercise's forecast column.
QString receita(const geracaosql::Periodo& p, const QString& filtroCodre, bool sexto);
// The next exercise's initial forecast per VIZID code, over the current period's dates.
QString receitaSeguinte(const geracaosql::Periodo& p, const QString& filtroCodre);

// Health expense per entity, VIZID code, source and subfunction, for the sources the condition
// accepts; the sixth bimester adds the payables and next-exercise columns.
QString despesa(const QString& filtroFonte, bool sexto);
// Unprocessed payables at 31 December of the registry's exercise per source, code and
// subfunction.
QString restos();
// The next exercise's appropriation (January of anoSeguinte), without the given source.
QString despesaSeguinte(int anoSeguinte, const QString& fonteExcluida);

// The resource-source condition of the expense report: the health sources of the exercise
// (until 2021 a fixed list, from 2022 the two health purposes of the translation service and
// further sources). somenteExercicio leaves the sources of earlier exercises out: always until
// 2021, only in GO from 2022.
QString filtroFonte(int exercicio, bool somenteExercicio, bool go, IPCASP& pcasp);

// Revenue records of the revenue table still without a VIZID code (TOT_REC).
QString semRelacionamentoReceita(const QString& filtroCodre);
// Expense categories of health expenses still without a VIZID code (TOT).
QString semRelacionamentoDespesa();

} // namespace relatoriosql
