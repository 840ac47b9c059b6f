#pragma once

#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaida.h"

#include <QString>

namespace pasta_saida {

// A hidden folder that has nothing left to move, removed: first renamed out of the hidden
// folders' pattern (the output folder synced), so that a program stopped while removing it
// leaves a folder that no recovery takes for a run's, then removed with all it holds (the output
// folder synced again). oculta is the open folder of nome, held by this program; jaDescartada:
// nome is already out of the hidden folders' pattern; onde, when given, follows the folder's name
// as it goes (the name it stays at). Never throws: the answer is what became of the folder. One
// that stays (erro) moves nothing any more, told whether a later run may remove it and which
// permission keeps it; once it is gone, a last sync that failed is its erro (the removal may not
// be on disk).
RemocaoPasta descartaPasta(const PastaAberta& saida, const PastaAberta& oculta,
                           const QByteArray& nome, bool jaDescartada, QByteArray* onde = nullptr);

} // namespace pasta_saida
