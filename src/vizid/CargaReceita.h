#pragma once

#include "vizid/CadeiaConsulta.h"
#include "vizid/GeraBimestralSQL.h"

#include <QString>

// Opens the revenue chain on the rows of geracaosql::receita read in one pass over the deduction
// postings: the codes' totals first, then the deductions of every code, put into the rows of
// their codes. Codes compare as the database compares them, trailing blanks aside.
void abreReceitaAgrupada(CadeiaConsulta& receita, fb::Connection& conexao,
                         const geracaosql::Periodo& p, const QString& filtroCodre);
