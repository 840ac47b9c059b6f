// The choice of the state's builder by the chart of accounts that applies.
#include "pcasp/contacorrente/ContaCorrente.h"

#include "pcasp/contacorrente/ContaCorrenteTabela.h"

namespace {

using contacorrente::Construtor;

struct Escolha
{
    // Two-letter state code; SP and GO have rows of their own but share one builder.
    const char* uf;
    Construtor construtor;
};

// Compared in this order, exactly and case-sensitively; any other state takes the default key.
constexpr Escolha kEscolhas[] = {
    {"AC", &contacorrente::CamposContaCorrenteAC},
    {"AM", &contacorrente::CamposContaCorrenteAM},
    {"BA", &contacorrente::CamposContaCorrenteBA},
    {"MT", &contacorrente::CamposContaCorrenteMT},
    {"MG", &contacorrente::CamposContaCorrenteMG},
    {"MS", &contacorrente::CamposContaCorrenteMS},
    {"PA", &contacorrente::CamposContaCorrentePA},
    {"PB", &contacorrente::CamposContaCorrentePB},
    {"PR", &contacorrente::CamposContaCorrentePR},
    {"PE", &contacorrente::CamposContaCorrentePE},
    {"PI", &contacorrente::CamposContaCorrentePI},
    {"RO", &contacorrente::CamposContaCorrenteRO},
    {"RR", &contacorrente::CamposContaCorrenteRR},
    {"SE", &contacorrente::CamposContaCorrenteSE},
    {"SP", &contacorrente::CamposContaCorrenteSPGO},
    {"GO", &contacorrente::CamposContaCorrenteSPGO},
};

} // namespace

// Hands the request to the first row whose state equals F_UF_PLANO and returns what that builder
// wrote. The state alone decides here; exercise, type and mode are left to the builder.
QVariant CamposContaCorrenteTCE(const ContaCorrenteContexto& contexto, int tipo,
                                const QString& modo)
{
    // Starts invalid and is passed by reference, so a builder that assigns nothing leaves the
    // invalid answer that callers must be ready for.
    QVariant resultado;
    for (const Escolha& escolha : kEscolhas)
        if (contexto.F_UF_PLANO == QLatin1String(escolha.uf)) {
            escolha.construtor(contexto, tipo, modo, resultado);
            return resultado;
        }
    // Reached for a state without a row, such as RS, and also for "sp" in lower case or an empty
    // state.
    contacorrente::atribui(contacorrente::kTabelaPadrao, contexto, tipo, modo, resultado);
    return resultado;
}
