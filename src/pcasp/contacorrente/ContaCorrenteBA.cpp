// Current-account key columns of BA.
#include "pcasp/contacorrente/ContaCorrenteTabela.h"

namespace contacorrente {
namespace {

// Select text for the key UG, BALCO, ISF: type 0 up to 2015 and type 1 from 2016. When the entry
// has no ISF of its own, the one of the chart of accounts is taken, so a query using this text
// must also have CONPLA_TCE among its tables. The alias keeps the result under the name ISF, which
// is the name that mode "A" lists.
constexpr std::string_view kTexto1 = "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, "
                                     "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ";

// Only "A" and "S" are answered; up to 2015 the first rows, from 2016 the second.
constexpr Linha kLinhas[] = {
    {"0", ate(2015), "UG, BALCO, ISF", kTexto1, kNenhum},
    {"1", ate(2015), "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO", kPadrao, kNenhum},
    {"2", ate(2015), "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML", kPadrao,
     kNenhum},
    {"3", ate(2015), "UG, BALCO, FORN_TIPO, FORN_IDENT", kPadrao, kNenhum},
    {"4", ate(2015), "UG, BALCO, CODRE", kPadrao, kNenhum},
    {"5", ate(2015), "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO", kPadrao, kNenhum},
    {"6", ate(2015), "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, MES", kPadrao, kNenhum},
    {"7", ate(2015),
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO",
     kPadrao, kNenhum},
    {"8", ate(2013),
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO, DATA_XML",
     kPadrao, kNenhum},
    {"8", entre(2014, 2015),
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO, DATA_XML, NUMEROATO, TIPOATO",
     kPadrao, kNenhum},
    {"19", ate(2015),
     "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT, AD_PERIODO",
     kPadrao, kNenhum},
    {"20, 21", ate(2015),
     "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT", kPadrao, kNenhum},
    {"22, 23, 24", ate(2015), "UG, BALCO, ANO_CONV, NUMCONV, DATA_XML, FORN_TIPO, FORN_IDENT",
     kPadrao, kNenhum},
    {"25", ate(2015), "UG, BALCO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, FORN_IDENT", kPadrao,
     kNenhum},
    {"27", ate(2015),
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO",
     kPadrao, kNenhum},
    {"28", ate(2015), "UG, BALCO, CODLO, UO, UE, NDOC, ANO_DOC", kPadrao, kNenhum},
    {"29", ate(2015), "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC", kPadrao, kNenhum},
    {"30", ate(2015), "UG, BALCO, ORGAORECEBEDOR", kPadrao, kNenhum},
    {"31", ate(2015),
     "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, VINCODIGO",
     kPadrao, kNenhum},
    {"32", ate(2015), "UG, BALCO, ORGAOCONCESSOR", kPadrao, kNenhum},
    {"33", ate(2015),
     "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES", kPadrao,
     kNenhum},
    {"34", ate(2015),
     "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES, ANO_DOC, "
     "CODCONTRIBUICAO",
     kPadrao, kNenhum},
    {"35", ate(2015),
     "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, FORN_IDENT, "
     "DATA_XML",
     kPadrao, kNenhum},
    {"99", ate(2015), "UG, BALCO, FICHA_DES", kPadrao, kNenhum},
    // From 2016 the type of UG, BALCO, ISF is 1; type 0 has no row.
    {"1", desde(2016), "UG, BALCO, ISF", kTexto1, kNenhum},
    {"2", desde(2016), "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML", kPadrao,
     kNenhum},
    {"3", desde(2016), "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO", kPadrao, kNenhum},
    {"4", desde(2016),
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO",
     kPadrao, kNenhum},
    {"5", desde(2016), "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO", kPadrao, kNenhum},
    {"6, 7", desde(2016), "UG, BALCO, FORN_TIPO, FORN_IDENT", kPadrao, kNenhum},
    {"8", desde(2016), "UG, BALCO, CODLO, UO, UE, NDOC, ANO_DOC", kPadrao, kNenhum},
    {"9", desde(2016), "UG, BALCO, FONGRUPO, ISF", kPadrao, kNenhum},
    {"10, 11", desde(2016), "UG, BALCO, FONGRUPO", kPadrao, kNenhum},
    {"14", desde(2016), "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, EXERC_COMPET",
     kPadrao, kNenhum},
    {"17, 18", desde(2016), "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO", kPadrao, kNenhum},
    {"99", desde(2016), "UG, BALCO, FICHA_DES", kPadrao, kNenhum},
};

// The exercise is read as a number because it picks the row together with the type, and a text
// that is not a whole number throws. The same type can mean another key on each side of 2016: type
// 3 ends in FORN_TIPO, FORN_IDENT in 2015 and in FONGRUPO, VINGRUPO, VINCODIGO in 2016. Ranges of
// one type must not overlap; type 8 has one row up to 2013, another for 2014 and 2015 that adds
// NUMEROATO and TIPOATO, and a third from 2016.
const Tabela kTabela{kLinhas, LeituraExercicio::SempreNumero};

} // namespace

// Callers have to pass a type that belongs to the exercise. Type 0 is answered in 2015 but not in
// 2016, type 9 in 2016 but not in 2015, and type 99 in both. Mode "G" has no text in these rows,
// so a caller that needs a key text for BA cannot get it here.
void CamposContaCorrenteBA(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                           QVariant& resultado)
{
    atribui(kTabela, contexto, Tipo, Modo, resultado);
}

} // namespace contacorrente
