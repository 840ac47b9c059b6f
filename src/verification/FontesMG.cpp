#include "verification/FontesEstados.h"

namespace carga {

void secaoMG(Carga&) {}

} // namespace carga
