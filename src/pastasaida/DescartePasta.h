#pragma once

#include "pastasaida/PastaAberta.h"

namespace pasta_saida {

// A hidden folder that has nothing left to move, removed: first renamed out of the hidden
// folders' pattern (the output folder synced), so that a program stopped while removing it
// leaves a folder that no recovery takes for a run's, then removed with all it holds (the output
// folder synced again). oculta is the open folder of nome, held by this program; jaDescartada:
// nome is already out of the hidden folders' pattern; onde, when given, follows the folder's name
// as it goes. Throws ErroPastaSaida; what stays moves nothing any more.
void descartaPasta(const PastaAberta& saida, const PastaAberta& oculta, const QByteArray& nome,
                   bool jaDescartada, QByteArray* onde = nullptr);

// What stops a removal for good (a disk mounted inside, a file system that keeps it, an item this
// user may not remove): a later run would fail the same way.
bool impedeParaSempre(const ErroPastaSaida& erro);

} // namespace pasta_saida
