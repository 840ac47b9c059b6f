#include "verification/FontesEstados.h"

namespace carga {

void secaoGO(Carga&) {}

} // namespace carga
