#include "verification/FontesEstados.h"

namespace carga {

void secaoBA(Carga&) {}

} // namespace carga
