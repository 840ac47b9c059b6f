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

// Which loaded column feeds which work column in the writers that merge rows by key.
struct Soma
{
    const char* origem;
    const char* destino;
};

// Appends a work row (left in insert state) with the section's type, the re-dotted code and the
// line number, line and tag of the code-table row found.
void novaLinhaTrabalho(ds::DataSet& trabalho, const QString& tipo, const QString& codigo,
                       const ds::DataSet& tabela);

// Sets each fed column of the current work row (in edit or insert state) to the rounded sum of
// its stored amount (none counts as zero) and the source row's amount.
void somaValores(ds::DataSet& trabalho, const ds::DataSet& origem, std::span<const Soma> somas);

// A stored or loaded amount as a double; null reads as zero.
double valorDe(const QVariant& valor);

// The amount rounded to cents as the work rows store it.
double centavos(double valor);
