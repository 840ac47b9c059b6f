#pragma once

#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaida.h"

namespace pasta_saida {

// Brings every hidden folder of this user's earlier runs back to one whole set and removes it,
// on an output folder whose lock the caller holds; another user's is read, never changed. Never
// throws: what it could not do is in the record.
RecuperacaoPastaSaida recuperaTravada(const PastaAberta& saida);

// The output folder of a path typed with or without its final separator, made absolute.
QString pastaDeSaida(const QString& caminho);

} // namespace pasta_saida
