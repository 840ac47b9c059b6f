// Current-account key columns of PB.
#include "pcasp/contacorrente/ContaCorrenteTabela.h"

namespace contacorrente {
namespace {

// The inner quotes make this an SQL text literal, so type 0 gets a constant as its key text
// instead of a column.
constexpr std::string_view kTexto1 = "'Sem conta corrente'";
// COALESCE takes the ISF of the entry and falls back to that of the account plan when it is null.
// The alias gives the computed column a name.
constexpr std::string_view kTexto2 = "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, "
                                     "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ";
constexpr std::string_view kTexto3 = "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)";
constexpr std::string_view kTexto4 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.CODLO, CONDIA_TCE.NDOC ";
// CODLO is filled with zeros on the right and NDOC on the left: "12" and "45" give "12000" and
// "0000045", joined as "120000000045". A null CODLO stays null through the join and becomes
// 'XXXXX'.
constexpr std::string_view kTexto5 =
    "COALESCE(LEFT(CONDIA_TCE.CODLO||'00000',5),'XXXXX')||RIGHT('0000000'||CONDIA_TCE.NDOC,7)";
constexpr std::string_view kTexto6 = "COALESCE(VINCODIGO.VINCODIGO_TCE, '00')";
constexpr std::string_view kTexto7 = "CONDIA_TCE.FONCODIGO";
// Written out because kPadrao puts CONDIA_TCE. before each name, while VINCODIGO_TCE is read from
// VINCODIGO.
constexpr std::string_view kTexto8 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.CODRE, VINCODIGO.VINCODIGO_TCE";
constexpr std::string_view kTexto9 = "REPLACE(CONDIA_TCE.CODRE,'.','') ";
// Codes starting with 95 are looked up in RECORC_DEDUCOES, the others in RECDIS through RECTAB.
// When the latter lookup finds nothing, the first 8 characters are used without dots:
// "1.1.1.2.01.00" is cut to "1.1.1.2." and gives "1112".
constexpr std::string_view kTexto10 =
    "case  when CONDIA_TCE.CODRE like '95%' then (select first 1                                   "
    "     left(replace(D.CODRE, '.', ''), 8)                                         from "
    "RECORC_DEDUCOES D                                         where D.COD_TCE = CONDIA_TCE.CODRE) "
    " else coalesce((select first 1 RECDIS.COD_TCE                 from RECDIS                 "
    "inner join RECTAB on RECDIS.CODRE = RECTAB.CODRE                 where RECTAB.CODRENUMERO = "
    "CONDIA_TCE.CODRE), (replace(left(CONDIA_TCE.CODRE, 8), '.', ''))) end || "
    "VINCODIGO.VINCODIGO_TCE || VINCODIGO.VINCODIGO_TCE";
constexpr std::string_view kTexto11 = "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.CONTA,COALESCE("
                                      "CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ";
// The account is filled to 13 places, so "12345" becomes "0000000012345"; a longer one keeps its
// last 13 characters.
constexpr std::string_view kTexto12 = "RIGHT('0000000000000'||CONDIA_TCE.CONTA,13)||COALESCE("
                                      "CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) ";
// Dashes go before the padding so that they take up no place: agency "1234-5" becomes "12345",
// then "012345". The CASE turns BALCO_TCE into one digit, with 1 for each value not listed, null
// included.
constexpr std::string_view kTexto13 =
    "DESCON.BANCO||RIGHT('000000'||replace(DESCON.AGENCIA, '-', "
    "''),6)||RIGHT('0000000000000'||replace(CONDIA_TCE.CONTA, '-', ''),13)||CASE "
    "DESCON_DETALHE.BALCO_TCE WHEN '111115000' THEN 2 WHEN '111115001' THEN 3 WHEN '111115002' "
    "THEN 4 WHEN '111115003' THEN 5 WHEN '111115004' THEN 6 WHEN '111115099' THEN 7 ELSE 1 END|| "
    "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) ";
constexpr std::string_view kTexto14 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.CODLO, CONDIA_TCE.CDFUNCAO, CONDIA_TCE.CDSUBFUNCAO, "
    "CONDIA_TCE.CDPROGRAMA, CONDIA_TCE.CDPROJATIV, CONDIA_TCE.CDCATEC, VINCODIGO.VINCODIGO_TCE ";
constexpr std::string_view kTexto15 =
    "REPLACE(COALESCE(LEFT(CONDIA_TCE.CODLO||'00000',5),'XXXXX')||RIGHT('00'||CONDIA_TCE.CDFUNCAO,"
    "2)||RIGHT('000'||CONDIA_TCE.CDSUBFUNCAO,3)||RIGHT('0000'||CONDIA_TCE.CDPROGRAMA,4)||RIGHT('"
    "0000'||CONDIA_TCE.CDPROJATIV,4)||CONDIA_TCE.CDCATEC,'.','') ";
constexpr std::string_view kTexto16 =
    "REPLACE(COALESCE(LEFT(CONDIA_TCE.CODLO||'00000',5),'XXXXX')||RIGHT('00'||CONDIA_TCE.CDFUNCAO,"
    "2)||RIGHT('000'||CONDIA_TCE.CDSUBFUNCAO,3)||RIGHT('0000'||CONDIA_TCE.CDPROGRAMA,4)||RIGHT('"
    "0000'||CONDIA_TCE.CDPROJATIV,4)||LEFT(CONDIA_TCE.CDCATEC,9),'.','')||VINCODIGO.VINCODIGO_TCE";
constexpr std::string_view kTexto17 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.FORN_IDENT,COALESCE(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ";
// A short FORN_IDENT is filled with zeros on the left to 14 places, and a null one becomes 14
// zeros, so the ISF behind it keeps its position.
constexpr std::string_view kTexto18 =
    "COALESCE(RIGHT('00000000000000'||CONDIA_TCE.FORN_IDENT,14), "
    "'00000000000000')||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) ";
constexpr std::string_view kTexto19 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.CODLO, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC, "
    "CONDIA_TCE.NUMLIQ,COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ";
// NDOC and NUMLIQ take 7 places each, so their digits cannot run into each other in the joined
// text.
constexpr std::string_view kTexto20 =
    "CONDIA_TCE.ANO_DOC||COALESCE(LEFT(CONDIA_TCE.CODLO||'00000',5),'XXXXX')||RIGHT('0000000'||"
    "CONDIA_TCE.NDOC,7)||RIGHT('0000000'||CONDIA_TCE.NUMLIQ,7)||COALESCE(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)";
// CODLO is filled on the left here, so "12" gives "00012", where kTexto5 makes "12000". The two
// forms are not interchangeable.
constexpr std::string_view kTexto21 =
    "COALESCE(RIGHT('00000'||CONDIA_TCE.CODLO,5),'XXXXX')||CONDIA_TCE.NDOC||CONDIA_TCE.ANO_DOC ";
// The parts are joined without padding, and a null in any of them makes the whole text null.
constexpr std::string_view kTexto22 =
    "CONDIA_TCE.EXERC_COMPET||CONDIA_TCE.CDPROGRAMA||CONDIA_TCE.CDPROJATIV ";

// The key text joins the key values into one text; the exercise is read only where the answer
// of the mode asked for changes with it.
constexpr Linha kLinhas[] = {
    {"0", kTodo, "UG, BALCO", kPadrao, kTexto1},
    {"1", kTodo, "UG, BALCO, ISF", kTexto2, kTexto3},
    {"2", kTodo, "UG, BALCO, CODLO, NDOC, ANO_DOC", kTexto4, kTexto5},
    {"3", ate(2021), "UG, BALCO, VINGRUPO, VINCODIGO", kPadrao, kTexto6},
    {"3", desde(2022), "UG, BALCO, VINGRUPO, VINCODIGO", kPadrao, kTexto7},
    {"4", ate(2016), "UG, BALCO, CODRE, VINCODIGO_TCE", kTexto8, kTexto9},
    {"4", entre(2017, 2021), "UG, BALCO, CODRE, VINCODIGO_TCE", kTexto8, kTexto10},
    {"4", desde(2022), "UG, BALCO, CODRE, FONCODIGO", kPadrao, kTexto10},
    {"5", ate(2016), "UG, BALCO, CONTA, ISF", kTexto11, kTexto12},
    {"5", desde(2017), "UG, BALCO, CONTA, ISF", kTexto11, kTexto13},
    {"6", ate(2016),
     "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, VINCODIGO_TCE",
     kTexto14, kTexto15},
    {"6", desde(2017),
     "UG, BALCO, CODLO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, CDCATEC, VINCODIGO_TCE",
     kTexto14, kTexto16},
    {"7", kTodo, "UG, BALCO, FORN_IDENT, ISF", kTexto17, kTexto18},
    {"8", kTodo, "UG, BALCO, CODLO, NDOC, NUMLIQ, ISF", kTexto19, kTexto20},
    {"9", kTodo, "UG, BALCO, CODLO, NDOC, ANO_DOC", kPadrao, kTexto21},
    {"10", kTodo, "UG, BALCO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET", kPadrao, kTexto22},
};

// PorModo compares the rows for the mode asked. For type 5, "A" and "S" are equal in both rows and
// need no year, while "G" differs and reads it. For type 4, "S" reads it too, as its select list
// changes in 2022.
const Tabela kTabela{kLinhas, LeituraExercicio::PorModo};

} // namespace

void CamposContaCorrentePB(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado)
{
    // The caller's resultado is replaced only by a valid answer, so a value set before the call
    // can survive it.
    atribui(kTabela, contexto, Tipo, Modo, resultado);
}

} // namespace contacorrente
