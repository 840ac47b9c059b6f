#include "verification/FontesEstados.h"

namespace carga {

void secaoPB(Carga&) {}

} // namespace carga
