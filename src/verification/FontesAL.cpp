#include "verification/FontesEstados.h"

namespace carga {

void secaoAL(Carga&) {}

} // namespace carga
