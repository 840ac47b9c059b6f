#pragma once

#include "verification/Carga.h"

#include <QString>

namespace carga {

// Brings the national fonte STN table up to date, then the resource-source and application code
// tables of the entity's state court for the exercise; closes the connections at the end. A
// failure shows an error box and stays in the error text; the rows written before it stay.
void ATUALIZA_FONTES(Ambiente& ambiente);

// The message of a failure in one of SP's two sub-sections, followed by the failure's text.
QString mensagemAUDESP(const QString& mexer);

} // namespace carga
