#pragma once

#include "platform/text/Decimal.h"
#include "vizid/FormaCarga.h"
#include "vizid/GeraBimestralSQL.h"

#include <QString>

#include <map>
#include <vector>

namespace fb {
class Connection;
}

// The per-source lines of the three sections of earlier years' remaining payables (inscribed,
// paid, cancelled or prescribed), one per line kind 1 to 17: either from each line's own
// statement, or from one statement per section grouped by source, processing kind and year of
// inscription and spread over the lines here (FormaCarga::Agrupada). Both give the same amounts.
namespace restosfonte {

// The amounts of a line by column of the line set: "V0", "V1", "V3", "V4", ...
using Valores = std::map<QString, text::Decimal>;

// Inscribed: the pairs V3/V4 to V36/V37 and, at the end of the exercise, the payables left at
// 31 December in V0/V1.
std::vector<Valores> inscritos(fb::Connection& conexao, const geracaosql::Periodo& p,
                               bool fimDoExercicio, FormaCarga forma);
// Paid and cancelled or prescribed: the pairs V0/V1 to V33/V34.
std::vector<Valores> pagos(fb::Connection& conexao, const geracaosql::Periodo& p, FormaCarga forma);
std::vector<Valores> canceladosPrescritos(fb::Connection& conexao, const geracaosql::Periodo& p,
                                          FormaCarga forma);

} // namespace restosfonte
