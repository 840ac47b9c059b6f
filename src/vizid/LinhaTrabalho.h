#pragma once

#include "vizid/ArquivoVIZID.h"

#include <QVariant>

#include <span>

namespace ds {
class DataSet;
}

// One value cell of a section's line as the section defines it. An amount cell k reads the
// work column "V<k>", k being its position in the line.
struct ModeloCelula
{
    int id;
    const char* rotulo;
    CelulaVIZID::Tipo tipo = CelulaVIZID::Tipo::Valor;
};

// The line of the current work row: TIPO, CODIGO (empty when the dataset has none),
// LINHA_NUMERO, the cells, LINHA and TAG.
LinhaVIZID linhaDoTrabalho(const ds::DataSet& trabalho, std::span<const ModeloCelula> celulas);

// A stored or loaded amount as a double; null reads as zero.
double valorDe(const QVariant& valor);

// The amount rounded to cents as the work rows store it.
double centavos(double valor);
