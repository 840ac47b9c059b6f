// The key of every state without a table of its own: the same three columns for every type.
#include "pcasp/contacorrente/ContaCorrenteTabela.h"

namespace contacorrente {
namespace {

constexpr Linha kLinhas[] = {
    {"*", kTodo, "UG, BALCO, ISF",
     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) "
     "AS ISF ",
     "CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, "
     "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"},
};

} // namespace

const Tabela kTabelaPadrao{kLinhas};

} // namespace contacorrente
