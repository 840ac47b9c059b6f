#pragma once

#include "vizid/GeraBimestralSQL.h"

#include <QString>

// The SQL texts of the expense loader. Each query sums the health expense records (function 10,
// budget records only) per entity, VIZID code, resource source, subfunction, MSC type and source
// complement; records of sources 500 and 502 whose complement is not 1002 also come back under
// 7000000000 (current expense) or 8000000000 (any other) with complement 0.
namespace geracaosql {

// Appropriations, commitments, liquidations and payments of the period.
QString despesa(const Periodo& p);
// Unprocessed remaining payables at 31 December of the exercise registered in CADCLI.
QString restosDespesa();
// The next exercise's initial appropriations (its January), for its database.
QString despesaSeguinte(const Periodo& p);

// The rows of the three queries above, in the order of their keys, from one pass over the
// budget procedure's or the payables procedure's rows instead of one per side of the union.
QString despesaAgrupada(const Periodo& p);
QString restosDespesaAgrupada();
QString despesaSeguinteAgrupada(const Periodo& p);

} // namespace geracaosql
