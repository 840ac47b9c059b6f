#include "verification/FontesEstados.h"

namespace carga {

void secaoRO(Carga&) {}

} // namespace carga
