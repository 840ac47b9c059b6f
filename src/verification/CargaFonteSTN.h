#pragma once

#include "verification/Carga.h"

namespace carga {

// Brings the national fonte STN table up to the table of the exercise (nothing before 2019):
// repairs the short codes of 2019 to 2021 and deletes "1.941.0000" in 2019, purges the unused
// codes from 2023 (a code a plan row refers to by its key is in use), each committed at once,
// then saves the year's rows in one transaction. A row that fails is left out and named, and
// the probe's code then waits for the next load. A failure of a guard, repair, purge or reload
// reaches the caller; the connections are closed in every case.
void ATUALIZA_FONTE_STN(Ambiente& ambiente);
// The same as part of a load: its failures (a row that fails, a save that is refused) are
// counted in the load's own count.
void ATUALIZA_FONTE_STN(Carga& carga);

} // namespace carga
