#pragma once

#include "verification/Carga.h"

namespace carga {

// Writes the 17 sustainable-development goals and their 169 targets, found by number, whatever
// the state and exercise; a second run changes nothing. A failure outside the rows shows an
// error box; the connections are closed in every case.
void ATUALIZA_OBJETIVO_META_ODS(Ambiente& ambiente);

} // namespace carga
