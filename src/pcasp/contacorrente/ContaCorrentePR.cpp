// Current-account key columns of PR.
#include "pcasp/contacorrente/ContaCorrenteTabela.h"

namespace contacorrente {
namespace {

// "G" only for types 0 and 3.
constexpr Linha kLinhas[] = {
    {"0", kTodo, "UG, BALCO, ISF",
     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO, "
     "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ",
     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO, "
     "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"},
    {"2", kTodo,
     "UG, BALCO, BANCO, AGENCIA, CONTA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, VINGRUPO, "
     "VINCODIGO",
     kPadrao, kNenhum},
    {"3", kTodo, "UG, BALCO, FORN_TIPO, FORN_IDENT, VINGRUPO, VINCODIGO, ISF",
     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT, "
     "CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO, COALESCE(CONDIA_TCE.ISF, "
     "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF",
     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FORN_IDENT, "
     "CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO, COALESCE(CONDIA_TCE.ISF, "
     "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"},
    {"9", kTodo,
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, "
     "FORN_TIPO, FORN_IDENT",
     kPadrao, kNenhum},
    {"14", kTodo, "UG, BALCO, UO, UE, DATA_XML, ANO_DOC, NDOC", kPadrao, kNenhum},
    {"15", kTodo, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC", kPadrao, kNenhum},
};

// Each type has one row, open to every exercise, so the choice of row does not depend on the year.
// A second row for a type would need its own range, as the first fitting row answers. Types other
// than 0, 2, 3, 9, 14 and 15 match no row.
const Tabela kTabela{kLinhas};

} // namespace

void CamposContaCorrentePR(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado)
{
    // For types 0 and 3, "G" returns the select list without the alias of ISF. The kNenhum rows
    // supply no value for "G", and atribui overwrites resultado only when a valid answer comes
    // back.
    atribui(kTabela, contexto, Tipo, Modo, resultado);
}

} // namespace contacorrente
