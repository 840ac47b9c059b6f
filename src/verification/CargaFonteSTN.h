#pragma once

#include "verification/Carga.h"

namespace carga {

// Brings the national fonte STN table up to the table of the exercise (nothing before 2019):
// repairs the short codes of 2019 to 2021, purges the unused codes from 2023, and writes the
// year's rows in one transaction. A failure of a guard, repair, purge or reload reaches the
// caller; the connections are closed in every case.
void ATUALIZA_FONTE_STN(Ambiente& ambiente);

} // namespace carga
