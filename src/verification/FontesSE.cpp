#include "verification/FontesEstados.h"

namespace carga {

void secaoSE(Carga&) {}

} // namespace carga
