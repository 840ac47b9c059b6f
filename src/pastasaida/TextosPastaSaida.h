#pragma once

#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaida.h"

#include <QString>

namespace pasta_saida {

// What the recovery of an output folder found, as the module tells it, is written in
// TextosPastaSaida.cpp (RecuperacaoPastaSaida's texts, PastaSaida.h); the causes of the system's
// failures and the kinds of items are told by the layer below (BasePastaSaida.h, PastaAberta.h).

} // namespace pasta_saida
