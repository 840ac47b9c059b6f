#include "verification/FontesEstados.h"

namespace carga {

void secaoRS(Carga&) {}

} // namespace carga
