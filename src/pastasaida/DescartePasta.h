#pragma once

#include "pastasaida/PastaAberta.h"

#include <QString>

#include <optional>

namespace pasta_saida {

// A hidden folder that has nothing left to move, removed: first renamed out of the hidden
// folders' pattern (the output folder synced), so that a program stopped while removing it
// leaves a folder that no recovery takes for a run's, then removed with all it holds (the output
// folder synced again). oculta is the open folder of nome, held by this program; jaDescartada:
// nome is already out of the hidden folders' pattern; onde, when given, follows the folder's name
// as it goes. Throws ErroPastaSaida while the folder stays; what stays moves nothing any more.
// Once the folder is gone, a last sync that failed is the answer (the removal may not be on
// disk); none when it is.
std::optional<ErroPastaSaida> descartaPasta(const PastaAberta& saida, const PastaAberta& oculta,
                                            const QByteArray& nome, bool jaDescartada,
                                            QByteArray* onde = nullptr);

// What stops a removal until someone takes it away by hand (a disk mounted inside, or the folder
// in use as a mount point; an item this user may never remove): a later run would fail the same
// way.
bool impedeParaSempre(const ErroPastaSaida& erro);

// The folder this user may not change (a permission, or an attribute that protects it) that
// stopped the removal: once that is mended, a later run removes the folder. Empty for any other
// cause.
QString semPermissaoEm(const ErroPastaSaida& erro);

} // namespace pasta_saida
