// Current-account key columns of AC.
#include "pcasp/contacorrente/ContaCorrenteTabela.h"

namespace contacorrente {
namespace {

// Type 0 answers "S" and "G" with the empty text.
constexpr Linha kLinhas[] = {
    {"0", kTodo, "UG, BALCO", "", kComoS},
    {"1", kTodo, "UG, BALCO, FORN_TIPO, FORN_IDENT", kPadrao, kComoS},
    {"2", kTodo, "UG, BALCO, CODRE", kPadrao, kComoS},
    {"3", kTodo,
     "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, FONGRUPO", kPadrao,
     kComoS},
    {"4, 7", kTodo,
     "UG, BALCO, NDOC, ANO_DOC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, "
     "FONGRUPO, FORN_IDENT, FORN_TIPO",
     kPadrao, kComoS},
    {"5", kTodo,
     "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, VINGRUPO, VINCODIGO",
     kPadrao, kComoS},
    {"6", kTodo, "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO", kPadrao, kComoS},
    {"8, 9", kTodo, "UG, BALCO, CONTRATO, ANO_CONTRATO", kPadrao, kComoS},
};

// The rows hold for all exercises, so unlike the tables of BA and MS this one asks for no special
// reading of the exercise.
const Tabela kTabela{kLinhas};

} // namespace

// Types 4 and 7 share a row and so have the same key, as do 8 and 9. A type without a row, such as
// 10, leaves resultado as the caller made it, which is invalid when called from
// CamposContaCorrenteTCE.
void CamposContaCorrenteAC(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado)
{
    atribui(kTabela, contexto, Tipo, Modo, resultado);
}

} // namespace contacorrente
