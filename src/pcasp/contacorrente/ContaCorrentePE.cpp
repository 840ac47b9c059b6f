// Current-account key columns of PE.
#include "pcasp/contacorrente/ContaCorrenteTabela.h"

namespace contacorrente {
namespace {

// Differs from kTexto3 only by the missing blank after the second comma.
constexpr std::string_view kTexto1 = "CONDIA_TCE.UG,CONDIA_TCE.BALCO,COALESCE(CONDIA_TCE.ISF, "
                                     "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ";
// An ISF of 'F' becomes 1 and 'P' becomes 2. Anything else gives 99, null included, because a
// comparison with null falls through to ELSE.
constexpr std::string_view kTexto2 =
    "CONDIA_TCE.UG||CONDIA_TCE.BALCO||CASE   WHEN coalesce(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1'   WHEN coalesce(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '2' ELSE '99' END  AS ISF ";
constexpr std::string_view kTexto3 = "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, "
                                     "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ";
// The same ISF codes as in kTexto2, but without UG and BALCO in front and without an alias.
constexpr std::string_view kTexto4 =
    "CASE   WHEN coalesce(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1'   "
    "WHEN coalesce(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '2' ELSE '99' "
    "END";
constexpr std::string_view kTexto5 =
    "REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for "
    "9)||VINCODIGO.VINCODIGO_TCE),'.','') ";
// For 2015 to 2020 the last part is VINGRUPO and VINCODIGO from CONDIA_TCE itself, in place of the
// VINCODIGO_TCE looked up until 2014.
constexpr std::string_view kTexto6 =
    "REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for "
    "9)||(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)),'.','') ";
// From 2021 the last part is FONRO, in step with the "A" list of the same row.
constexpr std::string_view kTexto7 =
    "REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for "
    "9)||(CONDIA_TCE.FONRO)),'.','') ";
// RIGHT keeps the last 11 characters after three zeros are added. An 8-character "17180121" fits
// exactly as "17180121000"; a longer code loses characters from its front.
constexpr std::string_view kTexto8 =
    "REPLACE((RIGHT(CONDIA_TCE.CODRE||'000',11)|| VINCODIGO.VINCODIGO_TCE), '.', '')";
constexpr std::string_view kTexto9 = "REPLACE((RIGHT(CONDIA_TCE.CODRE||'000',11)||(CONDIA_TCE."
                                     "VINGRUPO||CONDIA_TCE.VINCODIGO)), '.', '')";
// Cutting CODRE to 8 characters first means the added zeros never push out its start: "1718012101"
// becomes "17180121", then "17180121000".
constexpr std::string_view kTexto10 =
    "REPLACE((RIGHT(substring(CONDIA_TCE.CODRE from 1 for "
    "8)||'000',11)||(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)), '.', '')";
// The same cut and filling as kTexto10, closed by FONRO for the years from 2021.
constexpr std::string_view kTexto11 = "REPLACE((RIGHT(substring(CONDIA_TCE.CODRE from 1 for "
                                      "8)||'000',11)||(CONDIA_TCE.FONRO)), '.', '')";
// Type 4 puts ANO_DOC at the front of the key text, while type 5 joins the same parts with it at
// the end.
constexpr std::string_view kTexto12 =
    "REPLACE((CONDIA_TCE.ANO_DOC||CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_"
    "TCE.CDCATEC from 1 for 9)||VINCODIGO.VINCODIGO_TCE),'.','') ";
constexpr std::string_view kTexto13 =
    "REPLACE((CONDIA_TCE.ANO_DOC||CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_"
    "TCE.CDCATEC from 1 for 9)||(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)),'.','') ";
constexpr std::string_view kTexto14 =
    "REPLACE((CONDIA_TCE.ANO_DOC||CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_"
    "TCE.CDCATEC from 1 for 9)||(CONDIA_TCE.FONRO)),'.','') ";
// ANO_DOC stands last and inside the REPLACE, so the order of the parts is what tells this text
// from kTexto12.
constexpr std::string_view kTexto15 =
    "REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for "
    "9)||VINCODIGO.VINCODIGO_TCE||CONDIA_TCE.ANO_DOC),'.','') ";
constexpr std::string_view kTexto16 =
    "REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for "
    "9)||(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO)||CONDIA_TCE.ANO_DOC),'.','') ";
constexpr std::string_view kTexto17 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.ANO_DOC, CONDIA_TCE.CDFUNCAO, "
    "CONDIA_TCE.CDSUBFUNCAO, CONDIA_TCE.FONRO ";
// Keeps the year at the end as in kTexto15 and kTexto16, with FONRO as the part before it.
constexpr std::string_view kTexto18 =
    "REPLACE((CONDIA_TCE.CDFUNCAO||CONDIA_TCE.CDSUBFUNCAO||SUBSTRING(CONDIA_TCE.CDCATEC from 1 for "
    "9)||(CONDIA_TCE.FONRO)||CONDIA_TCE.ANO_DOC),'.','') ";
constexpr std::string_view kTexto19 =
    "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, CONDIA_TCE.DVAGENCIA, "
    "CONDIA_TCE.CONTA_XML, CONDIA_TCE.DVCONTA_XML, COALESCE(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF  ";
// Fixed places of 3, 5, 1, 11 and 1, then the ISF code. Bank "1", agency "1234", digit "5",
// account "56789", digit "0" and ISF 'F' give "001", "01234", "5", "00000056789", "0" and "1", 22
// characters in all. Dots are removed after the padding, so a dot in a value shortens the text.
constexpr std::string_view kTexto20 =
    "REPLACE(( RIGHT(('000'||CONDIA_TCE.BANCO),3)    || RIGHT(('000000'||CONDIA_TCE.AGENCIA),5) || "
    "RIGHT(('0'||CONDIA_TCE.DVAGENCIA),1) ||  RIGHT(('00000000000'||CONDIA_TCE.CONTA_XML),11) || "
    "RIGHT(('0'||CONDIA_TCE.DVCONTA_XML),1) || CASE   WHEN coalesce(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1'   WHEN coalesce(CONDIA_TCE.ISF, "
    "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) = 'P' THEN '2' ELSE '99' END),'.','') ";
// Type 7 uses only the last part of the other keys, and changes it in the same years, 2015 and
// 2021.
constexpr std::string_view kTexto21 = "VINCODIGO.VINCODIGO_TCE ";
constexpr std::string_view kTexto22 = "(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO) ";
constexpr std::string_view kTexto23 = "(CONDIA_TCE.FONRO) ";

// The key text joins the key values into one text, its dots removed.
constexpr Linha kLinhas[] = {
    {"0", kTodo, "UG, BALCO, ISF", kTexto1, kTexto2},
    {"1", kTodo, "UG, BALCO, ISF", kTexto3, kTexto4},
    {"2", ate(2014), "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO", kPadrao,
     kTexto5},
    {"2", entre(2015, 2020), "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO",
     kPadrao, kTexto6},
    {"2", desde(2021), "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO", kPadrao, kTexto7},
    {"3", ate(2014), "UG, BALCO, CODRE, VINGRUPO, VINCODIGO", kPadrao, kTexto8},
    {"3", entre(2015, 2017), "UG, BALCO, CODRE, VINGRUPO, VINCODIGO", kPadrao, kTexto9},
    {"3", entre(2018, 2020), "UG, BALCO, CODRE, VINGRUPO, VINCODIGO", kPadrao, kTexto10},
    {"3", desde(2021), "UG, BALCO, CODRE, FONRO", kPadrao, kTexto11},
    {"4", ate(2014), "UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO",
     kPadrao, kTexto12},
    {"4", entre(2015, 2020),
     "UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO", kPadrao, kTexto13},
    {"4", desde(2021), "UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO", kPadrao,
     kTexto14},
    {"5", ate(2014), "UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO",
     kPadrao, kTexto15},
    {"5", entre(2015, 2020),
     "UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, VINGRUPO, VINCODIGO", kPadrao, kTexto16},
    {"5", desde(2021), "UG, BALCO, ANO_DOC, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONRO", kTexto17,
     kTexto18},
    {"6", kTodo, "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, ISF", kTexto19,
     kTexto20},
    {"7", ate(2014), "UG, BALCO, VINGRUPO, VINCODIGO", kPadrao, kTexto21},
    {"7", entre(2015, 2020), "UG, BALCO, VINGRUPO, VINCODIGO", kPadrao, kTexto22},
    {"7", desde(2021), "UG, BALCO, FONRO", kPadrao, kTexto23},
};

// Types 0, 1 and 6 have a single row open to all years, so their rows ask for no year. For types 2
// to 5 and 7 the modes "A", "S" and "G" read it even where the rows agree. The ranges of a type
// must neither overlap nor leave a gap, as the first fitting row answers and a gap finds none.
const Tabela kTabela{kLinhas, LeituraExercicio::PorTipoNoModo};

} // namespace

void CamposContaCorrentePE(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado)
{
    // Nothing is written to resultado unless the answer is valid, so the caller's earlier value
    // may remain.
    atribui(kTabela, contexto, Tipo, Modo, resultado);
}

} // namespace contacorrente
