#pragma once

// The sample exercise of a municipality of MG (entity DB 1, health fund = unit 2), written into
// an accounting database that already has its schema: exercise 2025 with its revenues and their
// deductions, the health expense records of every resource-source group and subfunction of the
// declaration with their commitments, liquidations and payments across the year, the remaining
// payables of earlier years, the commitments funded by cancelled payables and by an unmet
// minimum, the cash ledger of the health fund per source and a consortium's statements; and the
// budget of the next exercise, 2026.
//
// The scale multiplies the size: 1 is the sample installation, where every section has lines;
// each step adds 216 health expense records with their year of movements, their share of
// revenue records and postings, of cash entries and of remaining payables. About 23 makes a
// large municipality (some 5 000 expense records, 50 000 revenue postings and 200 000
// commitments, liquidations and payments).

#include <cstdint>

namespace fb {
class Connection;
}

namespace amostra {

constexpr int kExercicio = 2025;

// What was written, row counts by kind.
struct Contagem
{
    std::int64_t fichasReceita = 0;
    std::int64_t lancamentosReceita = 0;
    std::int64_t fichasDespesa = 0;
    std::int64_t empenhos = 0; // commitments, their annulments and cancellations
    std::int64_t liquidacoes = 0;
    std::int64_t pagamentos = 0;
    std::int64_t lancamentosCaixa = 0;
};

// Exercise 2025, in one transaction.
Contagem preencheExercicio(fb::Connection& conexao, int escala);
// The next exercise (2026): registry, revenue forecasts and initial appropriations only.
Contagem preencheExercicioSeguinte(fb::Connection& conexao, int escala);

} // namespace amostra
