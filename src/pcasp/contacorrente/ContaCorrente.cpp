// The choice of the state's table by the chart of accounts that applies.
#include "pcasp/contacorrente/ContaCorrente.h"

#include "pcasp/contacorrente/ContaCorrenteTabela.h"

namespace {

using contacorrente::Tabela;

struct Escolha
{
    const char* uf;
    const Tabela* tabela;
};

// Compared in this order, exactly and case-sensitively; any other state takes the default key.
constexpr Escolha kEscolhas[] = {
    {"AC", &contacorrente::kTabelaAC},   {"AM", &contacorrente::kTabelaAM},
    {"BA", &contacorrente::kTabelaBA},   {"MT", &contacorrente::kTabelaMT},
    {"MG", &contacorrente::kTabelaMG},   {"MS", &contacorrente::kTabelaMS},
    {"PA", &contacorrente::kTabelaPA},   {"PB", &contacorrente::kTabelaPB},
    {"PR", &contacorrente::kTabelaPR},   {"PE", &contacorrente::kTabelaPE},
    {"PI", &contacorrente::kTabelaPI},   {"RO", &contacorrente::kTabelaRO},
    {"RR", &contacorrente::kTabelaRR},   {"SE", &contacorrente::kTabelaSE},
    {"SP", &contacorrente::kTabelaSPGO}, {"GO", &contacorrente::kTabelaSPGO},
};

} // namespace

QVariant CamposContaCorrenteTCE(const ContaCorrenteContexto& contexto, int tipo,
                                const QString& modo)
{
    for (const Escolha& escolha : kEscolhas)
        if (contexto.F_UF_PLANO == QLatin1String(escolha.uf))
            return contacorrente::responde(*escolha.tabela, contexto, tipo, modo);
    return contacorrente::responde(contacorrente::kTabelaPadrao, contexto, tipo, modo);
}
