// Current-account key columns of MS.
#include "pcasp/contacorrente/ContaCorrenteTabela.h"

namespace contacorrente {
namespace {

// Select and key text of type 12. FORN_IDENT comes before FORN_TIPO here, the reverse of the names
// that mode "A" lists, so match the columns by name and not by position.
constexpr std::string_view kTexto1 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.ANO_DOC, CONDIA_TCE.PROCESSO, "
    "CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO ";
// Select and key text of type 13, again with FORN_IDENT ahead of FORN_TIPO, unlike the list of
// names.
constexpr std::string_view kTexto2 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.ANO_CONTRATO, CONDIA_TCE.NUMCONTRATO, "
    "CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.CDFUNCAO, CONDIA_TCE.CDSUBFUNCAO, "
    "CONDIA_TCE.CDCATEC, CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO ";
// Type 14 has two lists of names, "A" with the NUMCONTRATO columns and "A2" with the NUMCONV ones.
// This one text selects both pairs, so it serves either list.
constexpr std::string_view kTexto3 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.ANO_CONTRATO, CONDIA_TCE.ANO_CONV, "
    "CONDIA_TCE.NUMCONTRATO, CONDIA_TCE.NUMCONV, CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, "
    "CONDIA_TCE.TIPOATO ";
// Select text of type 16, which adds the name from DESFOR to the key. FIRST 1 keeps the subquery
// to a single row, without which two matching records would make the statement fail; ORDER BY
// X.CODIF settles which one is taken. NOME is not part of the key and is absent from the names
// list.
constexpr std::string_view kTexto4 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.EXERC_COMPET, CONDIA_TCE.FORN_IDENT, "
    "CONDIA_TCE.FORN_TIPO, (SELECT FIRST 1 X.NOME FROM DESFOR X WHERE X.AUDESP_NUMERO = (SELECT "
    "Z.NUMERO FROM PEGA_NUMERO(CONDIA_TCE.FORN_IDENT) Z) AND X.AUDESP_TIPO = CONDIA_TCE.FORN_TIPO "
    "ORDER BY X.CODIF) AS NOME ";
// Select text of type 19, with the same name lookup as type 16.
constexpr std::string_view kTexto5 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.ANO_DOC,CONDIA_TCE.FORN_IDENT, "
    "CONDIA_TCE.FORN_TIPO, (SELECT FIRST 1 X.NOME FROM DESFOR X WHERE X.AUDESP_NUMERO = (SELECT "
    "Z.NUMERO FROM PEGA_NUMERO(CONDIA_TCE.FORN_IDENT) Z) AND X.AUDESP_TIPO = CONDIA_TCE.FORN_TIPO "
    "ORDER BY X.CODIF) NOME, CONDIA_TCE.CDFUNCAO, CONDIA_TCE.CDSUBFUNCAO, "
    "CONDIA_TCE.CDCATEC,CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO ";
// Key text of type 9 only; its select text is the default one.
constexpr std::string_view kTexto6 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.ORGAO_TIPO, CONDIA_TCE.FONINDUSO, "
    "CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO ";
// Key text of type 16: the columns of kTexto4 without NOME. A key column added to one must be
// added to the other and to the names list.
constexpr std::string_view kTexto7 = "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.EXERC_COMPET, "
                                     "CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO ";
// Key text of type 19, paired in the same way with kTexto5.
constexpr std::string_view kTexto8 =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.ANO_DOC,CONDIA_TCE.FORN_IDENT, "
    "CONDIA_TCE.FORN_TIPO, CONDIA_TCE.CDFUNCAO, CONDIA_TCE.CDSUBFUNCAO, "
    "CONDIA_TCE.CDCATEC,CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO ";

// Serves as both select and key text up to 2023, whatever the type.
constexpr std::string_view kAteSemTipo = "CONDIA_TCE.UG,CONDIA_TCE.BALCO";

// Up to 2023 one key for every type; from 2024 a call starts from the empty text, so a type
// or mode without an answer leaves it.
constexpr Linha kLinhas[] = {
    {"*", ate(2023), "UG, BALCO", kAteSemTipo, kComoS},
    {"0", desde(2024), "UG, BALCO", kPadrao, kComoS},
    {"1", desde(2024), "UG, BALCO, CODRE, FONINDUSO, FONGRUPO, FONCODIGO, TIPO_MOV", kPadrao,
     kComoS},
    {"2", desde(2024), "UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO", kPadrao, kComoS},
    {"3", desde(2024), "UG, BALCO, UE, CDPROJATIV, CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO",
     kPadrao, kComoS},
    {"4", desde(2024), "UG, BALCO, TIPO_RECURSO", kPadrao, kComoS},
    {"5", desde(2024),
     "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONINDUSO, FONGRUPO, FONCODIGO",
     kPadrao, kComoS},
    {"6", desde(2024), "UG, BALCO, FORN_TIPO, FORN_IDENT", kPadrao, kComoS},
    {"7", desde(2024), "UG, BALCO, UE, ANO_DOC, NDOC, FONINDUSO, FONGRUPO, FONCODIGO", kPadrao,
     kComoS},
    {"8", desde(2024), "UG, BALCO, TIPO_MOV, FONINDUSO, FONGRUPO, FONCODIGO", kPadrao, kComoS},
    {"9", desde(2024), "UG, BALCO, ORGAO_TIPO, FONINDUSO, FONGRUPO, FONCODIGO", kPadrao, kTexto6},
    {"10", desde(2024), "UG, BALCO, DIVIDA_ANO, DIVIDA, ORIGEM, NATUREZA, FORN_TIPO, FORN_IDENT",
     kPadrao, kComoS},
    {"11", desde(2024), "UG, BALCO, ATO_ANO, NUMEROATO, ANO_CONTRATO, NUMCONTRATO, CODCONTRIBUICAO",
     kPadrao, kComoS},
    {"12", desde(2024), "UG, BALCO, ANO_DOC, PROCESSO, FORN_TIPO, FORN_IDENT", kTexto1, kComoS},
    {"13", desde(2024),
     "UG, BALCO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, FORN_IDENT, CDFUNCAO, CDSUBFUNCAO, CDCATEC, "
     "FONINDUSO, FONGRUPO, FONCODIGO",
     kTexto2, kComoS},
    {"14", desde(2024), "UG, BALCO, ANO_CONTRATO, NUMCONTRATO, FORN_IDENT, FORN_TIPO, TIPOATO",
     kTexto3, kComoS, kNenhum, kNenhum, "A2",
     "UG, BALCO, ANO_CONV, NUMCONV, FORN_IDENT, FORN_TIPO, TIPOATO"},
    {"15", desde(2024), "UG, BALCO, ATO_ANO, NUMEROATO", kPadrao, kComoS},
    {"16", desde(2024), "UG, BALCO, EXERC_COMPET, FORN_IDENT, FORN_TIPO", kTexto4, kTexto7},
    {"17", desde(2024), "UG, BALCO, CDPROJATIV", kPadrao, kComoS},
    {"18", desde(2024), "UG, BALCO, FORN_IDENT, FORN_TIPO, FONINDUSO, FONGRUPO, FONCODIGO", kPadrao,
     kComoS},
    {"19", desde(2024),
     "UG, BALCO, ANO_DOC, FORN_IDENT, FORN_TIPO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, FONINDUSO, "
     "FONGRUPO, FONCODIGO",
     kTexto5, kTexto8},
};

// The last value is the exercise from which the answer starts as empty text. Type 5 gives UG,
// BALCO in 2023 and adds the bank and resource columns in 2024; type 20 has no row in 2024 and
// gives the empty text, though in 2023 it is answered like the rest.
const Tabela kTabela{kLinhas, LeituraExercicio::SempreNumero, {}, 2024};

} // namespace

// From 2024 a valid answer does not prove that the type or mode exists, so callers must also test
// for empty text. "A2" has a list only for type 14.
void CamposContaCorrenteMS(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado)
{
    atribui(kTabela, contexto, Tipo, Modo, resultado);
}

} // namespace contacorrente
