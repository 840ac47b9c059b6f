// Current-account key columns of PA.
#include "pcasp/contacorrente/ContaCorrenteTabela.h"

namespace contacorrente {
namespace {

// EVTCE and HISTOTCE close most keys but no select list reads them.
constexpr std::string_view kForaDoPadrao[] = {"EVTCE", "HISTOTCE"};

// Only "A" and "S" are answered. The select lists of types 4 and 13 (which read CDCATEC with
// its sub-desdobro as one column) are not known in full, so those types answer "A" only.
constexpr Linha kLinhas[] = {
    {"0, 12", kTodo, "UG, BALCO, EVTCE, HISTOTCE", kPadrao, kNenhum},
    {"1, 15, 17, 18", kTodo, "UG, BALCO, ISF, EVTCE, HISTOTCE",
     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) "
     "AS ISF ",
     kNenhum},
    {"2", kTodo, "UG, BALCO, BANCO, AGENCIA, CONTA_XML, EVTCE, HISTOTCE", kPadrao, kNenhum},
    {"3", kTodo,
     "UG, BALCO, BANCO, AGENCIA, CONTA_XML, FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE",
     kPadrao, kNenhum},
    {"4", kTodo,
     "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, SUBDESDOBRO, "
     "FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE",
     kNenhum, kNenhum},
    {"5", kTodo, "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE", kPadrao,
     kNenhum},
    {"6", kTodo, "UG, BALCO, FORN_TIPO, FORN_IDENT", kPadrao, kNenhum},
    {"7", kTodo, "UG, BALCO, FORN_TIPO, FORN_IDENT, , ",
     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_IDENT", kNenhum},
    {"8", kTodo,
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONINDUSO, "
     "FONGRUPO, FONCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, "
     "FORN_TIPO, FORN_IDENT, EVTCE, HISTOTCE",
     kPadrao, kNenhum},
    {"9", kTodo, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, ISF, EVTCE, HISTOTCE",
     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, "
     "CONDIA_TCE.FONCODIGO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ",
     kNenhum},
    {"10, 11", kTodo, "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE", kPadrao,
     kNenhum},
    {"13", kTodo,
     "UG, BALCO, MES, EXERC_COMPET, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, "
     "SUBDESDOBRO, FONINDUSO, FONGRUPO, FONCODIGO, EVTCE, HISTOTCE",
     kNenhum, kNenhum},
    {"14", kTodo,
     "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET, EVTCE, HISTOTCE",
     kPadrao, kNenhum},
};

const Tabela kTabela{kLinhas, LeituraExercicio::PorTipo, kForaDoPadrao};

} // namespace

void CamposContaCorrentePA(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado)
{
    atribui(kTabela, contexto, Tipo, Modo, resultado);
}

} // namespace contacorrente
