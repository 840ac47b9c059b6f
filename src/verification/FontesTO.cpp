#include "verification/FontesEstados.h"

namespace carga {

void secaoTO(Carga&) {}

} // namespace carga
