#include "verification/FontesEstados.h"

namespace carga {

void secaoRR(Carga&) {}

} // namespace carga
