#pragma once

// Pieces the sample generator shares between its files.

#include "ExercicioAmostra.h"
#include "Insercao.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace fb {
class Transaction;
}

namespace amostra::partes {

constexpr int kEntidade = 1; // CADCLI.DB of every row
constexpr int kPrefeitura = 1;
constexpr int kFundoSaude = 2;

// "A, B, C" as a column list.
QStringList colunas(const char* lista);

// The registry row, the units, settings and the code tables of one exercise.
void cadastro(fb::Transaction& transacao, int ano);

// The parts of an exercise. With movimento (exercise 2025) the records get their year of
// postings and movements; without (the next exercise) only their budget. Commitment keys are
// given here, from the last one used.
void receitas(fb::Transaction& transacao, int escala, bool movimento, Contagem& contagem);
void despesas(fb::Transaction& transacao, int escala, bool movimento, Contagem& contagem,
              int& ultimoEmpenho);
// The remaining payables of the earlier exercises carried into 2025.
void restosAnteriores(fb::Transaction& transacao, int escala, Contagem& contagem,
                      int& ultimoEmpenho);
// The bank accounts per source with their ledger entries, and the consortium's statements.
void caixa(fb::Transaction& transacao, int escala, Contagem& contagem);
void consorcio(fb::Transaction& transacao);

// The VIZID code of a revenue code: its first eight digits.
QString vizidReceita(const char* codre);
// The five parts of a dotted category.
struct PartesCategoria
{
    QString categoria, grupo, modalidade, elemento, desdobro;
};
PartesCategoria partesCategoria(const char* catec);

// The complement of a source as its four-digit code ("1002", "0000").
QString complementoTexto(int complemento);

// A fixed pseudo-random spread, so that every build of a scale has the same amounts.
std::uint64_t mistura(std::uint64_t valor);
// The base amount varied by up to the percentage, up or down, as the seed says.
std::int64_t varia(std::int64_t base, std::uint64_t semente, int percentual);

// A day of a month of the year; days past the month's end fall on its last day.
QDate dia(int ano, int mes, int diaDoMes);

} // namespace amostra::partes
