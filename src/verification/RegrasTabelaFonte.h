#pragma once

#include "verification/RegrasContexto.h"
#include "verification/RegrasFaixas.h"

#include <QString>

#include <span>
#include <string_view>
#include <vector>

// The way the resource-source part and detail rules judge a part X: one table of rows per
// operation, each row a state and a band of years; the first row of the state that covers the
// exercise decides. The row first answers for an empty X, then for a blank one (not empty,
// nothing left when trimmed), then applies its test. A state without a row, or a year that its
// rows do not cover, is valid.
namespace fonterecurso {

// What a row answers for an empty or a blank X.
enum class Celula {
    Valido,
    Invalido,
    // The conversion of X is reached and fails.
    Erro,
    // Valid for the singled-out MG entity, else the conversion fails.
    EntidadeOuErro,
};

enum class Teste {
    Sempre,
    Nunca,
    // n, the number X denotes, is in the row's set.
    Conjunto,
    // The singled-out MG entity is valid without conversion; else n is in the set.
    EntidadeOuConjunto,
    // X is exactly one of the row's texts ("1, 2"); no conversion.
    Textos,
    // X trimmed is exactly one of the row's texts; no conversion.
    TextosAparados,
    // n = 0 is valid; otherwise the length test, then n in the set.
    ZeroOuConjunto,
    // A test of its own, named by the row's text.
    Especial,
};

// How X becomes n: unchanged, trimmed first, or unchanged as a 64-bit number.
enum class Conversao { Exata, Aparada, Exata64 };

// A test of X's length that comes before the conversion; outside it the verdict is `fora`.
struct Comprimento
{
    enum Medida { Nenhuma, Exato, NoMinimo, NoMaximo };
    Medida medida = Nenhuma;
    int tamanho = 0;
    bool aparado = false;
    bool fora = false;
};
constexpr Comprimento exato(int n)
{
    return {Comprimento::Exato, n, false, false};
}
constexpr Comprimento exatoAparado(int n)
{
    return {Comprimento::Exato, n, true, false};
}
constexpr Comprimento noMinimo(int n)
{
    return {Comprimento::NoMinimo, n, false, false};
}
constexpr Comprimento noMinimoAparado(int n)
{
    return {Comprimento::NoMinimo, n, true, false};
}
constexpr Comprimento noMaximo(int n)
{
    return {Comprimento::NoMaximo, n, false, false};
}
// Any other length than n is valid without conversion.
constexpr Comprimento validoForaDe(int n)
{
    return {Comprimento::Exato, n, false, true};
}

struct Regra
{
    std::string_view uf;
    regras::Anos anos;
    Celula vazio;
    Celula branco;
    Teste teste;
    // The set in range notation, the texts of a text test or the name of a test of its own.
    std::string_view conjunto = {};
    Conversao conversao = Conversao::Exata;
    Comprimento comprimento = {};
    regras::Plano plano = regras::Plano::Qualquer;
    // The year is compared as text with the row's bounds.
    bool anoComoTexto = false;
};

// A test of its own, for the states whose part packs several fields.
struct TesteEspecial
{
    std::string_view nome;
    bool (*avalia)(const regras::Contexto&, regras::Exercicio&, const QString& x);
};

class TabelaFonte
{
public:
    // Expands every set of the rows; a fault in the notation raises std::logic_error.
    // `ufsSemLinhaInvalidas` names the states whose uncovered years are invalid.
    TabelaFonte(std::span<const Regra> regras, std::span<const faixas::Nomeado> nomes = {},
                std::span<const TesteEspecial> especiais = {},
                std::string_view ufsSemLinhaInvalidas = {});

    bool avalia(const regras::Contexto& contexto, const QString& x) const;

private:
    struct Linha
    {
        const Regra* regra;
        faixas::Conjunto conjunto;
        const TesteEspecial* especial;
    };
    bool aplica(const Linha& linha, const regras::Contexto& contexto, regras::Exercicio& ano,
                const QString& x) const;

    std::vector<Linha> linhas_;
    std::string_view ufsSemLinhaInvalidas_;
};

// n as the row converts it.
std::int64_t numero(const QString& x, Conversao conversao);

// Short names for the cells of the tables.
namespace notacao {
constexpr Celula V = Celula::Valido;
constexpr Celula I = Celula::Invalido;
constexpr Celula E = Celula::Erro;
constexpr Celula VE = Celula::EntidadeOuErro;
} // namespace notacao

} // namespace fonterecurso
