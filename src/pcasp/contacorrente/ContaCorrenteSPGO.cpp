// Current-account key columns of SP and GO (and of every state on the standard chart).
#include "pcasp/contacorrente/ContaCorrenteTabela.h"

namespace contacorrente {
namespace {

// CA_COMPLETO is part of many keys but no select list reads it.
constexpr std::string_view kForaDoPadrao[] = {"CA_COMPLETO"};

// Only "A" and "S" are answered.
constexpr Linha kLinhas[] = {
    {"0", kTodo, "UG, BALCO, ISF",
     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) "
     "AS ISF ",
     kNenhum},
    {"1", kTodo, "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO", kPadrao, kNenhum},
    {"2", desde(2018),
     "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, VINGRUPO, VINCODIGO, "
     "CA_COMPLETO",
     kPadrao, kNenhum},
    {"2", ate(2017), "UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML", kPadrao,
     kNenhum},
    {"3", kTodo, "UG, BALCO, FORN_TIPO, FORN_IDENT", kPadrao, kNenhum},
    {"4", kTodo, "UG, BALCO, CODRE", kPadrao, kNenhum},
    {"5", kTodo, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO", kPadrao, kNenhum},
    {"6", kTodo, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, MES", kPadrao,
     kNenhum},
    {"7", kTodo,
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO, CA_COMPLETO",
     kPadrao, kNenhum},
    {"8", ate(2013),
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO, DATA_XML",
     kPadrao, kNenhum},
    {"8", desde(2014),
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, CA_COMPLETO, VINCODIGO, DATA_XML, NUMEROATO, TIPOATO",
     kPadrao, kNenhum},
    {"9", desde(2020),
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO, CA_COMPLETO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, "
     "REGIMEDESPESA, CONVENIO_TIPO, CONTRATO_TIPO, FORN_TIPO, FORN_IDENT",
     kPadrao, kNenhum},
    {"9", ate(2019),
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO, DATA_XML, ANO_DOC, NDOC, TPEM_NDOC, LICIT, NUMLIC, REGIMEDESPESA, "
     "FORN_TIPO, FORN_IDENT",
     kPadrao, kNenhum},
    {"10, 11, 15, 16, 17, 29", kTodo, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC", kPadrao,
     kNenhum},
    {"12", kTodo, "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, GRUPO_DES, MES", kPadrao,
     kNenhum},
    {"13", kTodo, "UG, BALCO", kPadrao, kNenhum},
    {"14", kTodo, "UG, BALCO, UO, UE, DATA_XML, ANO_DOC, NDOC", kPadrao, kNenhum},
    {"18", kTodo, "UG, BALCO, CODRE, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, DATA_XML", kPadrao,
     kNenhum},
    {"19", kTodo,
     "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT, AD_PERIODO",
     kPadrao, kNenhum},
    {"20, 21", kTodo, "UG, BALCO, CODLO, UO, UE, DATA_XML, ANO_DOC, NDOC, FORN_TIPO, FORN_IDENT",
     kPadrao, kNenhum},
    {"22, 23, 24", ate(2020), "UG, BALCO, ANO_CONV, NUMCONV, DATA_XML, FORN_TIPO, FORN_IDENT",
     kPadrao, kNenhum},
    {"22, 23, 24", desde(2021),
     "UG, BALCO, ANO_CONV, NUMCONV, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, DATA_XML, "
     "FORN_TIPO, FORN_IDENT",
     kPadrao, kNenhum},
    {"25", kTodo, "UG, BALCO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, FORN_IDENT", kPadrao, kNenhum},
    {"26", kTodo,
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO, CA_COMPLETO, PROCESSO, DATA_XML",
     kPadrao, kNenhum},
    {"27", desde(2020),
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO, CA_COMPLETO, CONVENIO_TIPO",
     kPadrao, kNenhum},
    {"27", ate(2019),
     "UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, "
     "VINGRUPO, VINCODIGO",
     kPadrao, kNenhum},
    {"28", kTodo, "UG, BALCO, CODLO, UO, UE, NDOC, ANO_DOC", kPadrao, kNenhum},
    {"30", desde(2020), "UG, BALCO, ORGAORECEBEDOR, BALCOC, DATA_XML",
     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.ORGAORECEBEDOR, CONDIA_TCE.BALCOC, "
     "CONDIA_TCE.NATCONTRAPARTIDA, CONDIA_TCE.DATA_XML ",
     kNenhum},
    {"30", ate(2019), "UG, BALCO, ORGAORECEBEDOR", kPadrao, kNenhum},
    {"31", kTodo,
     "UG, BALCO, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, CDPROJATIV, FONGRUPO, VINGRUPO, VINCODIGO, "
     "CA_COMPLETO",
     kPadrao, kNenhum},
    {"32", kTodo, "UG, BALCO, ORGAOCONCESSOR", kPadrao, kNenhum},
    {"33", kTodo,
     "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES",
     kPadrao, kNenhum},
    {"34", kTodo,
     "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, ORGAOCONCESSOR, ORGAORECEBEDOR, MES, "
     "ANO_DOC, CODCONTRIBUICAO",
     kPadrao, kNenhum},
    {"35", kTodo,
     "UG, BALCO, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, ANO_CONTRATO, NUMCONTRATO, FORN_TIPO, "
     "FORN_IDENT, DATA_XML",
     kPadrao, kNenhum},
    {"36", kTodo, "UG, BALCO, BALCOC, DATA_XML",
     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.BALCOC, CONDIA_TCE.NATCONTRAPARTIDA, "
     "CONDIA_TCE.DATA_XML ",
     kNenhum},
    {"37", kTodo, "UG, BALCO, FORN_TIPO, FORN_IDENT, CONTR_GESTAO, ANO_CONTR_GESTAO, NDOC, ANO_DOC",
     kPadrao, kNenhum},
    {"38", kTodo,
     "UG, BALCO, FORN_TIPO, FORN_IDENT, CONTR_GESTAO, ANO_CONTR_GESTAO, NDOC, ANO_DOC, DATA_XML",
     kPadrao, kNenhum},
};

// The table holds both arrays as spans without copying them, so they must outlive it; as
// namespace-scope constants they last for the whole program. PorTipo suits these rows because
// types 2, 8, 9, 22 to 24, 27 and 30 have two rows split by exercise, while the others have a
// single row for kTodo. The two bands of a type must meet without gap or overlap: type 2 changes
// between 2017 and 2018, type 8 between 2013 and 2014, types 22 to 24 between 2020 and 2021.
// Moving one bound means moving its neighbour too.
const Tabela kTabela{kLinhas, LeituraExercicio::PorTipo, kForaDoPadrao};

} // namespace

// Answers from the row that matches type and exercise. For type 1, mode "A" gives UG, BALCO,
// FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO; mode "S" lists the same fields with the CONDIA_TCE
// prefix but without CA_COMPLETO, which kForaDoPadrao names. Types 0, 36 and, from 2020, 30 carry
// a select text of their own, so a field added to their key must be added to that text by hand.
// Type 0 falls back to CONPLA_TCE when ISF is null, so its query needs that table as well; the
// other two also select NATCONTRAPARTIDA, which their key lacks.
void CamposContaCorrenteSPGO(const ContaCorrenteContexto& contexto, int Tipo, const QString& Modo,
                             QVariant& resultado)
{
    // Modes "G", "TCES" and "TCEG" find kNenhum in these rows, so resultado keeps what the caller
    // put there; a caller that reuses the variable must reset it first to tell no answer from an
    // old one. vazioDesde stays at its default, the largest int, so ordinary exercises do not
    // start from the empty text. The exercise matters in both answered modes: type 2 has seven key
    // fields in 2017 and eleven in 2018, the four extra ones being FONGRUPO, VINGRUPO, VINCODIGO
    // and CA_COMPLETO.
    atribui(kTabela, contexto, Tipo, Modo, resultado);
}

} // namespace contacorrente
