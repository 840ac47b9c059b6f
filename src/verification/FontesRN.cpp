#include "verification/FontesEstados.h"

namespace carga {

void secaoRN(Carga&) {}

} // namespace carga
