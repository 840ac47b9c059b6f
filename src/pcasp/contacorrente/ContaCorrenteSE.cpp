// Current-account key columns of SE.
#include "pcasp/contacorrente/ContaCorrenteTabela.h"

namespace contacorrente {
namespace {

// Written out because kPadrao would read CONDIA_TCE.ISF alone, without the fallback to the account
// plan, and would not include IE.
constexpr std::string_view kTexto1 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FONRO, COALESCE(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF, CONDIA_TCE.IE ";
// Repeats the columns of kTexto1 with the alias of ISF left out. A column added to one list must
// go into the other, or the grouping no longer fits the select.
constexpr std::string_view kTexto2 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FONRO, COALESCE(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN), CONDIA_TCE.IE";
// Accounts whose BALCO starts with 111110100 report CONTA_TIPO as '0' whatever is stored; the
// others keep the stored value. The alias gives the CASE the column's own name again.
constexpr std::string_view kTexto3 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.CONTA_XML, "
    "CONDIA_TCE.DVCONTA_XML, CONDIA_TCE.CONTA, CASE   WHEN SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR "
    "9) = '111110100' THEN '0'   ELSE CONDIA_TCE.CONTA_TIPO END AS CONTA_TIPO, "
    "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF, CONDIA_TCE.IE ";
// The CASE stands here in full, without its alias, so that the grouping uses the same computed
// value as kTexto3 and not the stored CONTA_TIPO.
constexpr std::string_view kTexto4 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.CONTA_XML, "
    "CONDIA_TCE.DVCONTA_XML, CONDIA_TCE.CONTA, CASE   WHEN SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR "
    "9) = '111110100' THEN '0'   ELSE CONDIA_TCE.CONTA_TIPO END,  COALESCE(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN), CONDIA_TCE.IE ";
// Differs from kTexto6 only by the alias of ISF, so the two must change together.
constexpr std::string_view kTexto5 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_IDENT, COALESCE(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF";
constexpr std::string_view kTexto6 = "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_IDENT, "
                                     "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)";
// IE comes before BALCO, as in the "A" list of type 4, whereas kTexto1 has it at the end.
constexpr std::string_view kTexto7 =
    "CONDIA_TCE.UG, CONDIA_TCE.IE, CONDIA_TCE.BALCO, CONDIA_TCE.CODRE, CONDIA_TCE.FONRO, "
    "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ";
constexpr std::string_view kTexto8 =
    "CONDIA_TCE.UG, CONDIA_TCE.IE, CONDIA_TCE.BALCO, CONDIA_TCE.CODRE, CONDIA_TCE.FONRO, "
    "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) ";
// Plain columns without aliases, so the row can use kComoS and give the same text for select and
// grouping.
constexpr std::string_view kTexto9 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, CONDIA_TCE.DTREF, CONDIA_TCE.NDOC, "
    "CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC_TIPO ";
// The same columns as kTexto9, except that DATA_XML takes the place of DTREF.
constexpr std::string_view kTexto10 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, CONDIA_TCE.DATA_XML, CONDIA_TCE.NDOC, "
    "CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC_TIPO ";
// Adds PKEMP and NUMLIQ to the columns of kTexto10. Being free of aliases, it also serves as its
// own grouping list.
constexpr std::string_view kTexto11 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, CONDIA_TCE.DATA_XML, CONDIA_TCE.NDOC, "
    "CONDIA_TCE.ANO_DOC, CONDIA_TCE.PKEMP, CONDIA_TCE.NUMLIQ, CONDIA_TCE.NDOC_TIPO ";
// CONTA_TIPO is read as stored here, without the CASE that kTexto3 applies for type 2.
constexpr std::string_view kTexto12 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, CONDIA_TCE.NDOC, CONDIA_TCE.ANO_DOC, "
    "CONDIA_TCE.DATA_XML, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.CONTA_XML, "
    "CONDIA_TCE.DVCONTA_XML, CONDIA_TCE.CONTA_TIPO, CONDIA_TCE.ORDPGSEQ, CONDIA_TCE.CONTA, "
    "CONDIA_TCE.NDOC_TIPO, CONDIA_TCE.PKEMP, CONDIA_TCE.CDCATEC ";
// The alias on ISF is why type 20 cannot use kComoS and has kTexto14 as a separate grouping list.
constexpr std::string_view kTexto13 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, COALESCE(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF, CONDIA_TCE.NDOC ";
constexpr std::string_view kTexto14 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, COALESCE(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN), CONDIA_TCE.NDOC ";
// The fallback of ISF makes this list computed, so type 21 needs kTexto16 beside it for the
// grouping.
constexpr std::string_view kTexto15 = "CONDIA_TCE.UG, CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, "
                                      "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ";
constexpr std::string_view kTexto16 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)";

// The key text is a comma list: the select list itself, or that list without its aliases.
constexpr Linha kLinhas[] = {
    {"0", kTodo, "UG, BALCO", kPadrao, kNenhum},
    {"1", kTodo, "UG, BALCO, FONRO, ISF", kTexto1, kTexto2},
    {"2", kTodo, "UG, BALCO, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, CONTA_TIPO, ISF", kTexto3,
     kTexto4},
    {"3", kTodo, "UG, BALCO, FORN_IDENT, ISF", kTexto5, kTexto6},
    {"4", kTodo, "UG, IE, BALCO, CODRE, FONRO, ISF", kTexto7, kTexto8},
    {"5, 6", kTodo, "UG, BALCO, CODRE, FONRO", kPadrao, kComoS},
    {"7", kTodo, "UG, BALCO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONRO",
     kPadrao, kComoS},
    {"8", kTodo,
     "UG, IE, BALCO, NUMEROATO, CDCATEC, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, "
     "DECRETO_TIPOALT, FONRO",
     kPadrao, kComoS},
    {"9", kTodo, "UG, BALCO, CODLO, NDOC", kPadrao, kComoS},
    {"10", kTodo, "UG, BALCO, CODLO, DATA_XML, NDOC, PKEMP", kPadrao, kComoS},
    {"11", kTodo, "UG, BALCO, CODLO, DATA_XML, NDOC, PKEMP, NUMLIQ", kPadrao, kComoS},
    {"12", kTodo,
     "UG, BALCO, CODLO, NDOC, ORDPGSEQ, DATA_XML, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, "
     "CONTA_TIPO, CONTA, FONRO, PKEMP, CDCATEC",
     kPadrao, kComoS},
    {"13", kTodo, "UG, BALCO, CODLO, DTREF, NDOC, ANO_DOC", kTexto9, kComoS},
    {"14", kTodo, "UG, BALCO, CODLO, DATA_XML, NDOC, ANO_DOC", kTexto10, kComoS},
    {"15", kTodo, "UG, BALCO, CODLO, DATA_XML, NDOC, ANO_DOC, PKEMP, NUMLIQ", kTexto11, kComoS},
    {"16", kTodo,
     "UG, BALCO, CODLO, NDOC, ANO_DOC, DATA_XML, BANCO, AGENCIA, CONTA_XML, DVCONTA_XML, "
     "CONTA_TIPO, ORDPGSEQ, CONTA, PKEMP, CDCATEC",
     kTexto12, kComoS},
    {"17", kTodo, "UG, BALCO, CODLO, DATAE, NDOC, FORN_IDENT", kPadrao, kComoS},
    {"18", kTodo, "UG, BALCO, ORGAORECEBEDOR", kPadrao, kComoS},
    {"19", kTodo, "UG, BALCO, ORGAOCONCESSOR", kPadrao, kComoS},
    {"20", kTodo, "UG, BALCO, CODLO, ISF, NDOC", kTexto13, kTexto14},
    {"21", kTodo, "UG, BALCO, ISF", kTexto15, kTexto16},
};

// Types 0 to 21 are each named by exactly one row, with 5 and 6 sharing theirs, and each row is
// open to every exercise. The year therefore does not affect which row answers.
const Tabela kTabela{kLinhas};

} // namespace

void CamposContaCorrenteSE(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado)
{
    // For type 9, "S" builds the CONDIA_TCE list from "UG, BALCO, CODLO, NDOC" and "G" returns the
    // same text through kComoS. For type 0, "G" has no value in its row, and an invalid answer
    // leaves resultado unchanged.
    atribui(kTabela, contexto, Tipo, Modo, resultado);
}

} // namespace contacorrente
