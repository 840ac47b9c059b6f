// Current-account key columns: which types each state answers, the answers at the edges of its
// rows and exercises, and where the exercise is read.
#include "pcasp/contacorrente/ContaCorrente.h"
#include "pcasp/contacorrente/ContaCorrenteTabela.h"
#include "pcasp_contacorrente/ContaCorrenteTestSupport.h"
#include "platform/text/Convert.h"

#include <gtest/gtest.h>

namespace {

using namespace contacorrentetest;

// Tells a real answer from no answer. An invalid variant counts as none, and so does a valid one
// holding the empty text, which is what AC gives for type 0 in mode "G"; that is why the AC row
// expects "1-9" there and not "0-9".
bool responde(const QVariant& valor)
{
    // The type is tested before the text because a QStringList with more than one entry converts
    // to an empty QString, so without that test a list of columns would be taken for no answer.
    return valor.isValid() && !(valor.typeId() == QMetaType::QString && valor.toString().isEmpty());
}

// The types a state knows, as the description of its rules names them: the types that answer
// "A" and the types that answer "G" with a text (a key text that is the empty text counts as
// none).
struct TiposCase
{
    // Matched exactly, case included: the "sp" row gets the default key for every type, while "SP"
    // stops at type 38.
    const char* uf;
    // Kept as text so that a row can also carry an exercise that is no number, such as "abc" for
    // MT.
    const char* exercicio;
    // A list of types and inclusive ranges read by tipos(): "0-15, 17, 18" leaves out 16. "*"
    // stands for the whole scanned range and the empty text for no type at all.
    const char* tiposA;
    const char* tiposG;
};

// GoogleTest finds this overload through the namespace of the parameter type, so it has to stay
// beside the struct. Without it a failing case would be reported as the raw bytes of its pointers.
void PrintTo(const TiposCase& c, std::ostream* os)
{
    *os << c.uf << " " << c.exercicio;
}

class TiposQueRespondem : public testing::TestWithParam<TiposCase>
{
};

// Asks for every type from kMenorTipo to kMaiorTipo, both included, and compares whole sets, so a
// type that answers without being listed fails just as a listed type that stays silent. For PR the
// scan must end with 0, 2, 3, 9, 14, 15 in comA and only 0 and 3 in comG.
TEST_P(TiposQueRespondem, SaoOsDaRegraDoEstado)
{
    const TiposCase& c = GetParam();
    std::set<int> comA;
    std::set<int> comG;
    for (int tipo = kMenorTipo; tipo <= kMaiorTipo; ++tipo) {
        // Only a string list counts as an answer to "A". MS from 2024 gives the empty text for a
        // type outside its table, for example type 20, which is a valid variant but no list, so it
        // stays out of the set and the row ends at 19.
        if (campos(c.uf, c.exercicio, tipo, "A").typeId() == QMetaType::QStringList)
            comA.insert(tipo);
        // Mode "G" answers with a text, so being valid is not enough here and the empty text has
        // to be ruled out as well.
        if (responde(campos(c.uf, c.exercicio, tipo, "G")))
            comG.insert(tipo);
    }
    // Both checks are non-fatal, so a wrong set for "A" does not hide a wrong set for "G" in the
    // same case.
    EXPECT_EQ(comA, tipos(c.tiposA));
    EXPECT_EQ(comG, tipos(c.tiposG));
}

// Shared by the MT rows for 2014, 2016 and "abc", which must all reach the same table. The types
// left out inside the range are 35, 36, 38, 39, 45, 46, 51 to 54 and 67; nothing answers above 83.
constexpr const char* kMTOutros = "0-34, 37, 40-44, 47-50, 55-66, 68-83";

// Where a state changes its table, the rows sit on both sides of the change, so moving a limit by
// one exercise fails a case: MS has 2023 and 2024, BA 2015 and 2016, MG 2020 and 2021, then 2022
// and 2023. RO for 2025 differs from 2024 only by the types 25 and 28. A type added to a table
// needs its range changed here in each exercise it applies to.
INSTANTIATE_TEST_SUITE_P(
    Estados, TiposQueRespondem,
    testing::Values(
        // SP and GO: types 0 to 38, "A" and "S" only.
        TiposCase{"SP", "2025", "0-38", ""}, TiposCase{"SP", "2013", "0-38", ""},
        TiposCase{"GO", "2021", "0-38", ""},
        // PA: 0 to 15, 17 and 18, no "G". PR: 0, 2, 3, 9, 14, 15, "G" for 0 and 3.
        TiposCase{"PA", "2025", "0-15, 17, 18", ""},
        TiposCase{"PR", "2025", "0, 2, 3, 9, 14, 15", "0, 3"},
        // AC: 0 to 9 in every mode; the key text of type 0 is the empty text.
        TiposCase{"AC", "2025", "0-9", "1-9"},
        // MT: 0 to 27 in 2015, the longer list in any other exercise; no "G".
        TiposCase{"MT", "2015", "0-27", ""}, TiposCase{"MT", "2014", kMTOutros, ""},
        TiposCase{"MT", "2016", kMTOutros, ""}, TiposCase{"MT", "abc", kMTOutros, ""},
        // SE: 0 to 21 in every mode, no key text for type 0.
        TiposCase{"SE", "2025", "0-21", "1-21"}, TiposCase{"SE", "1999", "0-21", "1-21"},
        // MS: up to 2023 every type; from 2024 the types 0 to 19.
        TiposCase{"MS", "2023", "*", "*"}, TiposCase{"MS", "2024", "0-19", "0-19"},
        TiposCase{"MS", "2030", "0-19", "0-19"},
        // BA: two tables split at 2016; "A" and "S" only.
        TiposCase{"BA", "2015", "0-8, 19-25, 27-35, 99", ""},
        TiposCase{"BA", "2010", "0-8, 19-25, 27-35, 99", ""},
        TiposCase{"BA", "2016", "1-11, 14, 17, 18, 99", ""},
        // MG: types 0 and 11 to 28 up to 2020, to 31 in 2021 and 2022, to 32 from 2023; type 0
        // has no group list.
        TiposCase{"MG", "2020", "0, 11-28", "11-28"}, TiposCase{"MG", "2017", "0, 11-28", "11-28"},
        TiposCase{"MG", "2021", "0, 11-31", "11-31"}, TiposCase{"MG", "2022", "0, 11-31", "11-31"},
        TiposCase{"MG", "2023", "0, 11-32", "11-32"}, TiposCase{"MG", "2026", "0, 11-32", "11-32"},
        // PB: 0 to 10; PE: 0 to 7; every mode.
        TiposCase{"PB", "2016", "0-10", "0-10"}, TiposCase{"PB", "2022", "0-10", "0-10"},
        TiposCase{"PE", "2014", "0-7", "0-7"}, TiposCase{"PE", "2021", "0-7", "0-7"},
        // AM: 0 to 33 in every exercise, no key text for type 0.
        TiposCase{"AM", "2024", "0-33", "1-33"}, TiposCase{"AM", "2025", "0-33", "1-33"},
        // RO: four tables; key texts from 2024 only, none for type 0.
        TiposCase{"RO", "2016", "0-4", ""}, TiposCase{"RO", "2017", "0-4, 6, 9-11, 13", ""},
        TiposCase{"RO", "2020", "0-4, 6, 9-11, 13", ""}, TiposCase{"RO", "2021", "0-17", ""},
        TiposCase{"RO", "2023", "0-17", ""},
        TiposCase{"RO", "2024", "0-9, 11-15, 17-20, 24, 26, 27, 29, 30, 32, 34-36, 38-43",
                  "1-9, 11-15, 17-20, 24, 26, 27, 29, 30, 32, 34-36, 38-43"},
        TiposCase{"RO", "2025", "0-9, 11-15, 17-20, 24-30, 32, 34-36, 38-43",
                  "1-9, 11-15, 17-20, 24-30, 32, 34-36, 38-43"},
        // PI and RR: 0 to 21, no key text for type 0.
        TiposCase{"PI", "2015", "0-21", "1-21"}, TiposCase{"PI", "2023", "0-21", "1-21"},
        TiposCase{"RR", "2018", "0-21", "1-21"}, TiposCase{"RR", "2019", "0-21", "1-21"},
        // Every other chart: the default key for every type.
        TiposCase{"RS", "2025", "*", "*"}, TiposCase{"MA", "2025", "*", "*"},
        TiposCase{"sp", "2025", "*", "*"}, TiposCase{"", "2025", "*", "*"}));

// One call and its exact answer. TiposCase shows which types answer; these cases show what they
// answer, and reach types and modes outside the tables.
struct RespostaCase
{
    const char* uf;
    const char* exercicio;
    // May lie outside a table on purpose: -1 and the first type past the end, such as 39 for SP,
    // show what the state does when no row fits.
    int tipo;
    // "A" asks for the list of column names, "S" for the select text and "G" for the key text.
    // Some states know further modes, such as "A2" in MS and "AP", "TCES" and "TCEG" in MG. Case
    // matters: "a" gets no answer where "A" does.
    const char* modo;
    // "<nada>" and the empty text are different expectations: the first means that no answer was
    // given, the second that an empty text was. AC type 0 in mode "G" is the empty text, SE type 0
    // in the same mode is "<nada>".
    const char* esperado; // as mostra() writes it
};

void PrintTo(const RespostaCase& c, std::ostream* os)
{
    *os << c.uf << " " << c.exercicio << " type " << c.tipo << " mode " << c.modo;
}

class Respostas : public testing::TestWithParam<RespostaCase>
{
};

// The whole text is compared, so column order, a blank after a comma and a blank at the end are
// all part of the expected answer. Tidying the spacing of a column text in the code under test
// fails these cases.
TEST_P(Respostas, SaoAsDaLinha)
{
    const RespostaCase& c = GetParam();
    EXPECT_EQ(mostra(campos(c.uf, c.exercicio, c.tipo, c.modo)), c.esperado);
}

// The select text of the default key. COALESCE falls back to the column of CONPLA_TCE when
// CONDIA_TCE.ISF is null, and the alias gives the expression the name ISF that the "A" list uses.
// There is no blank after the first comma but there is one at the end; MT type 0 in 2016 has a
// blank after that comma, so its row spells the text out instead of using this constant.
constexpr const char* kPadraoS =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) "
    "AS ISF ";
// The same three parts joined by || into a single text value, which leaves no place for the alias
// of the select text.
constexpr const char* kPadraoG =
    "CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)";

// States without rules of their own answer whatever the type, here 0, 99 and -1, and whatever the
// exercise: "xx" raises nothing because the default key does not depend on it. Only the mode can
// leave the call without an answer, as "X" and "a" show.
INSTANTIATE_TEST_SUITE_P(Padrao, Respostas,
                         testing::Values(RespostaCase{"RS", "2025", 0, "A", "[UG, BALCO, ISF]"},
                                         RespostaCase{"RS", "2025", 99, "A", "[UG, BALCO, ISF]"},
                                         RespostaCase{"TO", "2025", -1, "S", kPadraoS},
                                         RespostaCase{"MA", "xx", 7, "G", kPadraoG},
                                         RespostaCase{"sp", "2025", 2, "A", "[UG, BALCO, ISF]"},
                                         RespostaCase{"CE", "2025", 0, "X", "<nada>"},
                                         RespostaCase{"CE", "2025", 0, "a", "<nada>"}));

// Several types change their columns at an exercise of their own: type 2 between 2017 and 2018,
// type 30 between 2019 and 2020, type 23 between 2020 and 2021. GO is expected to answer as SP, so
// SP 2013 and GO 2014 show the two sides of the change in type 8. The list and the select text
// need not match: for type 2 in 2018 CA_COMPLETO is in "A" but not in "S".
INSTANTIATE_TEST_SUITE_P(
    SPGO, Respostas,
    testing::Values(
        RespostaCase{"SP", "2025", 0, "S", kPadraoS},
        RespostaCase{"SP", "2017", 2, "A",
                     "[UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML]"},
        RespostaCase{"SP", "2018", 2, "A",
                     "[UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, FONGRUPO, "
                     "VINGRUPO, VINCODIGO, CA_COMPLETO]"},
        RespostaCase{"SP", "2018", 2, "S",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, "
                     "CONDIA_TCE.DVAGENCIA, CONDIA_TCE.CONTA_XML, CONDIA_TCE.DVCONTA_XML, "
                     "CONDIA_TCE.FONGRUPO, CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO"},
        RespostaCase{"SP", "2013", 8, "A",
                     "[UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, "
                     "CDPROJATIV, FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML]"},
        RespostaCase{"GO", "2014", 8, "A",
                     "[UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, "
                     "CDPROJATIV, FONGRUPO, VINGRUPO, CA_COMPLETO, VINCODIGO, DATA_XML, NUMEROATO, "
                     "TIPOATO]"},
        RespostaCase{"SP", "2020", 23, "A",
                     "[UG, BALCO, ANO_CONV, NUMCONV, DATA_XML, FORN_TIPO, FORN_IDENT]"},
        RespostaCase{"SP", "2021", 23, "A",
                     "[UG, BALCO, ANO_CONV, NUMCONV, FONGRUPO, VINGRUPO, VINCODIGO, CA_COMPLETO, "
                     "DATA_XML, FORN_TIPO, FORN_IDENT]"},
        RespostaCase{"SP", "2020", 30, "S",
                     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.ORGAORECEBEDOR, "
                     "CONDIA_TCE.BALCOC, CONDIA_TCE.NATCONTRAPARTIDA, CONDIA_TCE.DATA_XML "},
        RespostaCase{"SP", "2019", 30, "S",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.ORGAORECEBEDOR"},
        RespostaCase{"SP", "2025", 13, "A", "[UG, BALCO]"},
        RespostaCase{"SP", "2025", 39, "A", "<nada>"},
        RespostaCase{"SP", "2025", -1, "S", "<nada>"},
        RespostaCase{"SP", "2025", 0, "G", "<nada>"}));

// Covers the holes as well as the ends: 16 lies inside the PA range and 1 inside the PR range, yet
// neither answers. PR type 2 has a list but no key text, so a mode can be missing for a type that
// exists. AC type 0 gives the empty text in "S" and "G", while type 10, past its table, gives
// nothing.
INSTANTIATE_TEST_SUITE_P(
    PAPRAC, Respostas,
    testing::Values(
        RespostaCase{"PA", "2025", 16, "A", "<nada>"},
        RespostaCase{"PA", "2025", 19, "A", "<nada>"},
        RespostaCase{"PA", "2025", 17, "A", "[UG, BALCO, ISF, EVTCE, HISTOTCE]"},
        RespostaCase{"PA", "2025", 7, "A", "[UG, BALCO, FORN_TIPO, FORN_IDENT, , ]"},
        RespostaCase{"PA", "2025", 0, "S", "CONDIA_TCE.UG, CONDIA_TCE.BALCO"},
        RespostaCase{"PA", "2025", 3, "S",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.BANCO, CONDIA_TCE.AGENCIA, "
                     "CONDIA_TCE.CONTA_XML, CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, "
                     "CONDIA_TCE.FONCODIGO"},
        RespostaCase{"PA", "2025", 0, "G", "<nada>"}, RespostaCase{"PR", "2025", 1, "A", "<nada>"},
        RespostaCase{"PR", "2025", 2, "G", "<nada>"},
        RespostaCase{"PR", "2025", 3, "G",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_TIPO, "
                     "CONDIA_TCE.FORN_IDENT, CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO, "
                     "COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"},
        RespostaCase{"AC", "2025", 0, "S", ""}, RespostaCase{"AC", "2025", 0, "G", ""},
        RespostaCase{"AC", "2025", 0, "A", "[UG, BALCO]"},
        RespostaCase{"AC", "2025", 10, "A", "<nada>"},
        RespostaCase{"AC", "2025", 8, "G",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CONTRATO, "
                     "CONDIA_TCE.ANO_CONTRATO"}));

// MT compares the exercise as text with "2015". The empty text and " 2015" with its leading blank
// are therefore other exercises and reach the longer table, where type 28 answers; the table of
// 2015 ends at 27. Types in both tables can still differ: type 6 loses FORN_TIPO and FORN_IDENT in
// 2015, and type 0 differs in "S" only by the blank after the first comma.
INSTANTIATE_TEST_SUITE_P(
    MT, Respostas,
    testing::Values(
        RespostaCase{"MT", "2015", 28, "A", "<nada>"},
        RespostaCase{"MT", "2016", 28, "A", "[UG, BALCO, CODDIVIDA_FUNDADA, PROCESSO]"},
        RespostaCase{"MT", "", 28, "A", "[UG, BALCO, CODDIVIDA_FUNDADA, PROCESSO]"},
        RespostaCase{"MT", " 2015", 28, "A", "[UG, BALCO, CODDIVIDA_FUNDADA, PROCESSO]"},
        RespostaCase{"MT", "2014", 6, "A",
                     "[UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, ORGAORECEBEDOR, "
                     "ORGAOCONCESSOR, FORN_TIPO, FORN_IDENT]"},
        RespostaCase{"MT", "2015", 6, "A",
                     "[UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, ORGAORECEBEDOR, "
                     "ORGAOCONCESSOR]"},
        RespostaCase{"MT", "2016", 81, "A",
                     "[UG, BALCO, NUMCONTRATO, ANO_CONTRATO, CONTRATO_TIPO, CONTRATO_XML, "
                     "CONTRATO_ADIT, CONTRATO_ADIT_ANO, FORN_TIPO, FORN_IDENT, CDFUNCAO, "
                     "CDSUBFUNCAO, CDCATEC, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, TIPO_MSC]"},
        RespostaCase{"MT", "2015", 3, "S",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_IDENT"},
        RespostaCase{"MT", "2016", 3, "S",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FORN_TIPO, "
                     "CONDIA_TCE.FORN_IDENT"},
        RespostaCase{"MT", "2015", 0, "S", kPadraoS},
        RespostaCase{"MT", "2016", 0, "S",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, "
                     "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF "},
        RespostaCase{"MT", "2016", 47, "S",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.FONINDUSO, 0) AS "
                     "FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONRO "},
        RespostaCase{"MT", "2016", 35, "A", "<nada>"},
        RespostaCase{"MT", "2016", 67, "A", "<nada>"},
        RespostaCase{"MT", "2016", 84, "A", "<nada>"},
        RespostaCase{"MT", "2016", -1, "A", "<nada>"},
        RespostaCase{"MT", "2016", 1, "G", "<nada>"}));

// Type 0 has a column list but no key text, so a caller that asks for "G" must be ready for no
// answer even where "A" gave one. The key text of type 13 ends in a blank and that of type 12 does
// not; both are expected exactly so.
INSTANTIATE_TEST_SUITE_P(
    SE, Respostas,
    testing::Values(
        RespostaCase{"SE", "2025", 0, "G", "<nada>"},
        RespostaCase{"SE", "2025", 0, "A", "[UG, BALCO]"},
        RespostaCase{"SE", "2025", 22, "A", "<nada>"},
        RespostaCase{"SE", "2025", -1, "S", "<nada>"},
        RespostaCase{"SE", "2025", 21, "G",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, "
                     "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)"},
        RespostaCase{"SE", "2025", 13, "G",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, CONDIA_TCE.DTREF, "
                     "CONDIA_TCE.NDOC, CONDIA_TCE.ANO_DOC, CONDIA_TCE.NDOC_TIPO "},
        RespostaCase{"SE", "2025", 12, "G",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODLO, CONDIA_TCE.NDOC, "
                     "CONDIA_TCE.ORDPGSEQ, CONDIA_TCE.DATA_XML, CONDIA_TCE.BANCO, "
                     "CONDIA_TCE.AGENCIA, CONDIA_TCE.CONTA_XML, CONDIA_TCE.DVCONTA_XML, "
                     "CONDIA_TCE.CONTA_TIPO, CONDIA_TCE.CONTA, CONDIA_TCE.FONRO, "
                     "CONDIA_TCE.PKEMP, CONDIA_TCE.CDCATEC"}));

// A miss looks different on each side of 2024. Up to 2023 every type, even -1 and 99, gives UG and
// BALCO, and an unknown mode gives nothing. From 2024 a type outside 0 to 19 or an unknown mode
// gives the empty text, so testing the result for validity alone does not detect the miss. "A2"
// gives type 14 a second list, with ANO_CONV and NUMCONV in place of ANO_CONTRATO and NUMCONTRATO;
// type 5 has none.
INSTANTIATE_TEST_SUITE_P(
    MS, Respostas,
    testing::Values(
        RespostaCase{"MS", "2023", 99, "A", "[UG, BALCO]"},
        RespostaCase{"MS", "2023", -1, "A", "[UG, BALCO]"},
        RespostaCase{"MS", "2023", -1, "G", "CONDIA_TCE.UG,CONDIA_TCE.BALCO"},
        RespostaCase{"MS", "2023", 14, "A2", "<nada>"},
        RespostaCase{"MS", "2023", 0, "X", "<nada>"}, RespostaCase{"MS", "2024", 20, "A", ""},
        RespostaCase{"MS", "2024", -1, "S", ""}, RespostaCase{"MS", "2024", 0, "X", ""},
        RespostaCase{"MS", "2024", 14, "A",
                     "[UG, BALCO, ANO_CONTRATO, NUMCONTRATO, FORN_IDENT, FORN_TIPO, TIPOATO]"},
        RespostaCase{"MS", "2024", 14, "A2",
                     "[UG, BALCO, ANO_CONV, NUMCONV, FORN_IDENT, FORN_TIPO, TIPOATO]"},
        RespostaCase{"MS", "2024", 5, "A2", ""},
        RespostaCase{"MS", "2024", 16, "G",
                     "CONDIA_TCE.UG,CONDIA_TCE.BALCO,CONDIA_TCE.EXERC_COMPET, "
                     "CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO "},
        RespostaCase{"MS", "2024", 9, "S",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.ORGAO_TIPO, "
                     "CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO"},
        RespostaCase{"MS", "2024", 9, "G",
                     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.ORGAO_TIPO, "
                     "CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO "}));

// The same number can mean different columns in the two tables: type 8 goes from a list starting
// with CDCATEC to CODLO, UO, UE, NDOC and ANO_DOC in 2016. The older table also changes within
// itself, since type 8 gains NUMEROATO and TIPOATO in 2014. Type 0 exists only up to 2015, type 99
// on both sides, and 12 and 26 are holes of the older table.
INSTANTIATE_TEST_SUITE_P(
    BA, Respostas,
    testing::Values(
        RespostaCase{"BA", "2015", 0, "S", kPadraoS}, RespostaCase{"BA", "2016", 0, "A", "<nada>"},
        RespostaCase{"BA", "2016", 1, "A", "[UG, BALCO, ISF]"},
        RespostaCase{"BA", "2016", 1, "S", kPadraoS},
        RespostaCase{"BA", "2013", 8, "A",
                     "[UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, "
                     "CDPROJATIV, FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML]"},
        RespostaCase{"BA", "2014", 8, "A",
                     "[UG, BALCO, CDCATEC, CODLO, UO, UE, CDFUNCAO, CDSUBFUNCAO, CDPROGRAMA, "
                     "CDPROJATIV, FONGRUPO, VINGRUPO, VINCODIGO, DATA_XML, NUMEROATO, TIPOATO]"},
        RespostaCase{"BA", "2016", 8, "A", "[UG, BALCO, CODLO, UO, UE, NDOC, ANO_DOC]"},
        RespostaCase{"BA", "2016", 9, "S",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FONGRUPO, CONDIA_TCE.ISF"},
        RespostaCase{"BA", "2010", 99, "A", "[UG, BALCO, FICHA_DES]"},
        RespostaCase{"BA", "2030", 99, "A", "[UG, BALCO, FICHA_DES]"},
        RespostaCase{"BA", "2015", 12, "A", "<nada>"},
        RespostaCase{"BA", "2015", 26, "S", "<nada>"},
        RespostaCase{"BA", "2016", 19, "A", "<nada>"},
        RespostaCase{"BA", "2016", 1, "G", "<nada>"}));

// Type 29 appears in 2021 and has another list in 2024 and again in 2025, when PROCESSO, DTREF,
// NUMEROATO and ATO_DATA join it. Mode "AP" answers for type 17 in 2023, but not for type 16 or in
// 2022. Type 0 has only "A" and "S" here. Column order belongs to each row: VINCODIGO comes before
// VINGRUPO in the key of type 16 and after it in the select text of type 17.
INSTANTIATE_TEST_SUITE_P(
    MG, Respostas,
    testing::Values(
        RespostaCase{"MG", "2021", 29, "A", "[UG, BALCO, FONCODIGO, VINGRUPO, ISF]"},
        RespostaCase{"MG", "2020", 29, "A", "<nada>"}, RespostaCase{"MG", "2022", 5, "A", "<nada>"},
        RespostaCase{"MG", "2022", 33, "A", "<nada>"}, RespostaCase{"MG", "2025", 0, "S", kPadraoS},
        RespostaCase{"MG", "2025", 0, "G", "<nada>"},
        RespostaCase{"MG", "2025", 0, "TCES", "<nada>"},
        RespostaCase{"MG", "2025", 0, "TCEG", "<nada>"},
        RespostaCase{"MG", "2023", 17, "AP", "[UG, BALCO, ISF, CONTA]"},
        RespostaCase{"MG", "2023", 16, "AP", "<nada>"},
        RespostaCase{"MG", "2022", 17, "AP", "<nada>"},
        RespostaCase{"MG", "2022", 15, "G",
                     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, "
                     "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN), CONDIA_TCE.IE "},
        RespostaCase{"MG", "2020", 16, "G",
                     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, "
                     "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN), CONDIA_TCE.FONCODIGO, "
                     "CONDIA_TCE.VINCODIGO, CONDIA_TCE.VINGRUPO "},
        RespostaCase{"MG", "2021", 17, "S",
                     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, "
                     "CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF, CONDIA_TCE.FONCODIGO, "
                     "CONDIA_TCE.VINGRUPO, CONDIA_TCE.VINCODIGO "},
        RespostaCase{"MG", "2019", 19, "TCEG",
                     "CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.FORN_IDENT "},
        RespostaCase{"MG", "2023", 32, "A",
                     "[UG, BALCO, ISF, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, "
                     "CONTA]"},
        RespostaCase{"MG", "2022", 32, "A", "<nada>"},
        RespostaCase{"MG", "2024", 29, "A",
                     "[UG, BALCO, DIVIDACONSOLIDADA, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, "
                     "VINGRUPO, ISF]"},
        RespostaCase{"MG", "2025", 29, "A",
                     "[UG, BALCO, DIVIDACONSOLIDADA, PROCESSO, DTREF, NUMEROATO, ATO_DATA, "
                     "FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, ISF]"},
        RespostaCase{"MG", "2024", 20, "TCEG",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CDCATEC, CONDIA_TCE.CODLO, "
                     "CONDIA_TCE.CDFUNCAO, CONDIA_TCE.CDSUBFUNCAO, CONDIA_TCE.CDPROGRAMA, "
                     "CONDIA_TCE.CDPROJATIV, COALESCE(NULLIF(CONDIA_TCE.CDACAO, ''), '0000'), , "
                     "CONDIA_TCE.FORN_IDENT, CONDIA_TCE.FORN_TIPO, CONDIA_TCE.FONINDUSO, "
                     "CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.VINGRUPO, "
                     "COALESCE(CONDIA_TCE.FONRO,0), CONDIA_TCE.ANO_DOC, CONDIA_TCE.TIPO_RECURSO "},
        RespostaCase{"MG", "2023", 5, "a", "<nada>"}));

// The PB and PE key texts hold only what tells accounts of a type apart, without UG and BALCO,
// although the lists start with both. PB type 0 has a quoted SQL constant as its key, so it does
// answer in "G", unlike type 0 in SE or MG. REPLACE strips the dots from the code, so '1.1.2'
// would become '112'. PE type 7 has three keys, seen in 2014, 2020 and 2021.
INSTANTIATE_TEST_SUITE_P(
    PBPE, Respostas,
    testing::Values(RespostaCase{"PB", "2025", 0, "G", "'Sem conta corrente'"},
                    RespostaCase{"PB", "2025", 11, "A", "<nada>"},
                    RespostaCase{"PB", "2025", -1, "G", "<nada>"},
                    RespostaCase{"PB", "2016", 4, "G", "REPLACE(CONDIA_TCE.CODRE,'.','') "},
                    RespostaCase{"PB", "2021", 4, "A", "[UG, BALCO, CODRE, VINCODIGO_TCE]"},
                    RespostaCase{"PB", "2022", 4, "A", "[UG, BALCO, CODRE, FONCODIGO]"},
                    RespostaCase{"PB", "2021", 3, "G", "COALESCE(VINCODIGO.VINCODIGO_TCE, '00')"},
                    RespostaCase{"PB", "2022", 3, "G", "CONDIA_TCE.FONCODIGO"},
                    RespostaCase{"PB", "2025", 2, "A", "[UG, BALCO, CODLO, NDOC, ANO_DOC]"},
                    RespostaCase{"PB", "2025", 0, "TCES", "<nada>"},
                    RespostaCase{"PE", "2020", 7, "A", "[UG, BALCO, VINGRUPO, VINCODIGO]"},
                    RespostaCase{"PE", "2021", 7, "A", "[UG, BALCO, FONRO]"},
                    RespostaCase{"PE", "2020", 7, "G",
                                 "(CONDIA_TCE.VINGRUPO||CONDIA_TCE.VINCODIGO) "},
                    RespostaCase{"PE", "2021", 7, "G", "(CONDIA_TCE.FONRO) "},
                    RespostaCase{"PE", "2014", 7, "G", "VINCODIGO.VINCODIGO_TCE "},
                    RespostaCase{"PE", "2025", 8, "A", "<nada>"},
                    RespostaCase{"PE", "2025", -1, "S", "<nada>"}));

// Not every list starts with UG and BALCO: AM type 1 has no BALCO and AM type 2 has neither, so
// the position of a column cannot be assumed. RO type 1 is asked once in each of its four tables
// and has a different list in each. RO type 25 is still a hole in 2024 and answers from 2025, and
// RO keys begin in 2024, as type 1 shows against 2023.
INSTANTIATE_TEST_SUITE_P(
    AMRO, Respostas,
    testing::Values(
        RespostaCase{"AM", "2024", 1, "A", "[UG, CODLO, FONCODIGO]"},
        RespostaCase{"AM", "2000", 1, "A", "[UG, CODLO, FONCODIGO]"},
        RespostaCase{"AM", "2030", 1, "A", "[UG, CODLO, FONINDUSO, FONGRUPO, FONCODIGO]"},
        RespostaCase{"AM", "2024", 2, "A", "[FONCODIGO, BANCO, AGENCIA, CONTA]"},
        RespostaCase{"AM", "2025", 0, "G", "<nada>"}, RespostaCase{"AM", "2025", 34, "A", "<nada>"},
        RespostaCase{"AM", "2025", 0, "L", "<nada>"},
        RespostaCase{"AM", "2025", 13, "G",
                     " CONDIA_TCE.UG, COALESCE(CONDIA_TCE.CONTRATO, CONDIA_TCE.NUMCONTRATO), "
                     "CONDIA_TCE.ANO_CONTRATO, CONDIA_TCE.CONTRATO_ADIT, "
                     "CONDIA_TCE.CONTRATO_ADIT_ANO, COALESCE(CONDIA_TCE.FORN_IDENT, "
                     "DF_CONTR.AUDESP_NUMERO), COALESCE(CONDIA_TCE.FORN_TIPO, DF_CONTR.CODTIP), "
                     "COALESCE(DESFOR.NOME, DF_CONTR.NOME) "},
        RespostaCase{"RO", "2016", 1, "A",
                     "[UG, BALCO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO, ISF]"},
        RespostaCase{"RO", "2017", 1, "A", "[UG, BALCO, ISF]"},
        RespostaCase{"RO", "2021", 1, "A",
                     "[UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, CODRE]"},
        RespostaCase{"RO", "2024", 1, "A", "[UG, BALCO, FONGRUPO, FONCODIGO, FONINDUSO, FONRO]"},
        RespostaCase{"RO", "2023", 1, "G", "<nada>"},
        RespostaCase{"RO", "2024", 1, "G",
                     "CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.FONGRUPO, "
                     "CONDIA_TCE.FONCODIGO, CONDIA_TCE.FONINDUSO, CONDIA_TCE.FONRO"},
        RespostaCase{"RO", "2024", 0, "G", "<nada>"}, RespostaCase{"RO", "2018", 5, "A", "<nada>"},
        RespostaCase{"RO", "2024", 25, "A", "<nada>"},
        RespostaCase{"RO", "2022", 14, "S",
                     " CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CONTRATO, "
                     "CONDIA_TCE.ANO_CONTRATO AS ANO_CONTRATO_TCE,  CONDIA_TCE.CONVENIO, "
                     "CONDIA_TCE.ANO_CONV AS ANO_CONVENIO_TCE, CONDIA_TCE.FORN_TIPO, "
                     "CONDIA_TCE.FORN_IDENT "}));

// The pairs of exercises mark where a row gains columns: PI type 15 gets NDOC_TIPO from 2016,
// placed before NUMLIQ and not at the end, and RR type 1 gets FONINDUSO, FONCODIGO and FONRO from
// 2019. Types -1 and 22 lie just outside the tables.
INSTANTIATE_TEST_SUITE_P(
    PIRR, Respostas,
    testing::Values(
        RespostaCase{"PI", "2025", 0, "A", "[UG, BALCO]"},
        RespostaCase{"PI", "2025", 0, "G", "<nada>"}, RespostaCase{"PI", "2025", 22, "A", "<nada>"},
        RespostaCase{"PI", "2015", 15, "A",
                     "[UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NUMLIQ]"},
        RespostaCase{"PI", "2016", 15, "A",
                     "[UG, BALCO, CODLO, UO, DATA_XML, ANO_DOC, NDOC, NDOC_TIPO, NUMLIQ]"},
        RespostaCase{"PI", "2021", 20, "A", "[UG, BALCO, ISF, ANO_DOC, DATA_XML, NUMLIQ]"},
        RespostaCase{"RR", "2025", 0, "A", "[UG, BALCO]"},
        RespostaCase{"RR", "2025", 0, "G", "<nada>"}, RespostaCase{"RR", "2025", -1, "S", "<nada>"},
        RespostaCase{"RR", "2018", 1, "A", "[UG, BALCO, FONGRUPO, ISF]"},
        RespostaCase{"RR", "2019", 1, "A",
                     "[UG, BALCO, FONINDUSO, FONGRUPO, FONCODIGO, FONRO, ISF]"}));

// The MG court lists take the source expression of the service as it stands, blanks and all.
TEST(CamposContaCorrenteTCE, MgJoinsTheSourceExpressionIntoItsCourtLists)
{
    // Lower-case names and a blank at each end make any trimming or change of case visible in the
    // result.
    const QString fonte = QStringLiteral(" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo ");
    // The expression goes in between ", " and " AS FONTERECURSO ", so with its own blanks the
    // expected text has two blanks on each side of it.
    EXPECT_EQ(campos("MG", "2017", 11, "TCES", fonte).toString(),
              QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CDCATEC, "
                             "TABUNIDADE.CODTCE, CONDIA_TCE.CDFUNCAO, CONDIA_TCE.CDSUBFUNCAO, "
                             "CONDIA_TCE.CDPROGRAMA, CONDIA_TCE.CDPROJATIV, CONDIA_TCE.CDACAO, ") +
                  fonte + QStringLiteral(" AS FONTERECURSO "));
    // The "TCEG" form puts in the bare expression without an alias, followed by one blank.
    EXPECT_EQ(campos("MG", "2022", 12, "TCEG", QStringLiteral("F")).toString(),
              QStringLiteral("CONDIA_TCE.UG, CONDIA_TCE.BALCO, CONDIA_TCE.CODRE, F "));
    // In this row the expression follows the comma directly, with no blank between, so the spacing
    // around it differs from one type to another.
    EXPECT_EQ(campos("MG", "2023", 18, "TCES", QStringLiteral("X")).toString(),
              QStringLiteral("CONDIA_TCE.UG,CONDIA_TCE.BALCO, CONDIA_TCE.FONINDUSO, "
                             "CONDIA_TCE.FONGRUPO, CONDIA_TCE.FONCODIGO, CONDIA_TCE.VINGRUPO, "
                             "COALESCE(CONDIA_TCE.FONRO,0) AS FONRO,X AS FONTERECURSO "));
    // The plain lists never read it.
    EXPECT_FALSE(campos("MG", "2023", 18, "S", QStringLiteral("X"))
                     .toString()
                     .contains(QStringLiteral("FONTERECURSO")));
}

// Comparing the variants covers the kind of answer as well as its content: a list never equals a
// text, and a type without an answer on one side must have none on the other. Every mode of MG is
// asked for every scanned type, holes included.
TEST(CamposContaCorrenteTCE, MgAnswersAlikeIn2021And2022AndFrom2025)
{
    for (int tipo = kMenorTipo; tipo <= kMaiorTipo; ++tipo)
        for (const char* modo : {"A", "S", "G", "TCES", "TCEG", "AP"}) {
            EXPECT_EQ(campos("MG", "2021", tipo, modo), campos("MG", "2022", tipo, modo));
            // 2025 and 2030 stand for the open end of the last table: a later exercise must keep
            // the answers of 2025 until a new limit is added.
            EXPECT_EQ(campos("MG", "2025", tipo, modo), campos("MG", "2030", tipo, modo));
        }
}

// Guards the rule that GO has no rows that differ from SP. A change made for only one of the two
// states fails here.
TEST(CamposContaCorrenteTCE, GoAnswersAsSp)
{
    // The exercises fall on different sides of the changes in the SP rows: 2013 before type 8
    // grows, 2017 before type 2 does, 2020 and 2021 around the change of type 23. The text
    // streamed into the check names the combination, since three nested loops would otherwise not
    // show which call failed.
    for (const char* exercicio : {"2013", "2017", "2020", "2021", "2025"})
        for (int tipo = kMenorTipo; tipo <= kMaiorTipo; ++tipo)
            for (const char* modo : {"A", "S", "G"})
                EXPECT_EQ(campos("GO", exercicio, tipo, modo), campos("SP", exercicio, tipo, modo))
                    << exercicio << " " << tipo << " " << modo;
}

// These pairs of types have the same columns in all three modes, so changing one of a pair means
// changing the other or dropping its line here. Equality alone would also hold if neither
// answered; the ranges "0-9" for AC and "0-21" for SE show that they do.
TEST(CamposContaCorrenteTCE, SharedRowsAnswerAlike)
{
    for (const char* modo : {"A", "S", "G"}) {
        EXPECT_EQ(campos("AC", "2025", 4, modo), campos("AC", "2025", 7, modo));
        EXPECT_EQ(campos("AC", "2025", 8, modo), campos("AC", "2025", 9, modo));
        EXPECT_EQ(campos("SE", "2025", 5, modo), campos("SE", "2025", 6, modo));
    }
}

// Where the exercise is read as a whole number, a text that is not one raises the conversion
// error; rows that do not vary by exercise, and MT's text comparison, never read it so.
struct LeituraCase
{
    const char* uf;
    int tipo;
    const char* modo;
    // True when the call must raise the conversion error. False only asks that nothing is raised;
    // the call may still end without an answer, as for SP type 39.
    bool lanca;
};

void PrintTo(const LeituraCase& c, std::ostream* os)
{
    *os << c.uf << " type " << c.tipo << " mode " << c.modo;
}

class ExercicioNaoNumerico : public testing::TestWithParam<LeituraCase>
{
};

// Each case runs with three texts: one with a letter inside, an empty one, and one that starts
// like a number. A conversion that stopped at the first foreign character would read 20 from
// "20x5" and 2015 from " 2015a", so both must be refused as a whole.
TEST_P(ExercicioNaoNumerico, LancaSoOndeOExercicioELido)
{
    const LeituraCase& c = GetParam();
    for (const char* exercicio : {"20x5", "", " 2015a"}) {
        if (c.lanca)
            EXPECT_THROW(campos(c.uf, exercicio, c.tipo, c.modo), text::ConversionError);
        else
            EXPECT_NO_THROW(campos(c.uf, exercicio, c.tipo, c.modo));
    }
}

// The rows show at which point each state reads the exercise. BA, MS, AM and RO raise even for a
// type or mode they do not know, so they read it before looking for a row, and MG raises for type
// 5, which it lacks. SP reads it only within rows that vary, so types 0, 13 and 39 raise nothing.
// PB goes by mode: type 3 raises in "G", where the key changes in 2022, but not in "A". Moving the
// conversion earlier or later changes these results.
INSTANTIATE_TEST_SUITE_P(
    Estados, ExercicioNaoNumerico,
    testing::Values(LeituraCase{"SP", 2, "A", true}, LeituraCase{"SP", 30, "G", true},
                    LeituraCase{"GO", 24, "X", true}, LeituraCase{"SP", 13, "A", false},
                    LeituraCase{"SP", 0, "S", false}, LeituraCase{"SP", 39, "A", false},
                    LeituraCase{"BA", 99, "A", true}, LeituraCase{"BA", 500, "G", true},
                    LeituraCase{"MS", 0, "A", true}, LeituraCase{"MS", -1, "X", true},
                    LeituraCase{"MT", 0, "A", false}, LeituraCase{"MT", 28, "S", false},
                    LeituraCase{"PA", 1, "S", false}, LeituraCase{"PR", 0, "G", false},
                    LeituraCase{"AC", 3, "A", false}, LeituraCase{"SE", 2, "S", false},
                    LeituraCase{"RS", 0, "A", false}, LeituraCase{"MG", 0, "A", true},
                    LeituraCase{"MG", 5, "X", true}, LeituraCase{"PB", 1, "A", false},
                    LeituraCase{"PB", 4, "S", true}, LeituraCase{"PB", 3, "A", false},
                    LeituraCase{"PB", 3, "G", true}, LeituraCase{"PB", 5, "S", false},
                    LeituraCase{"PB", 6, "G", true}, LeituraCase{"PB", 4, "X", false},
                    LeituraCase{"PE", 2, "A", true}, LeituraCase{"PE", 7, "G", true},
                    LeituraCase{"PE", 2, "X", false}, LeituraCase{"PE", 6, "G", false},
                    LeituraCase{"AM", 99, "X", true}, LeituraCase{"RO", 99, "X", true},
                    LeituraCase{"PI", 1, "A", false}, LeituraCase{"PI", 2, "X", true},
                    LeituraCase{"PI", 20, "S", true}, LeituraCase{"RR", 1, "X", false},
                    LeituraCase{"RR", 12, "G", true}, LeituraCase{"RR", 2, "A", false},
                    // PE and RR read the exercise in the modes "A", "S" and "G" only.
                    LeituraCase{"PE", 2, "TCES", false}, LeituraCase{"PE", 3, "TCEG", false},
                    LeituraCase{"PE", 7, "AP", false}, LeituraCase{"RR", 7, "S", true},
                    LeituraCase{"RR", 7, "TCES", false}, LeituraCase{"RR", 12, "TCEG", false},
                    LeituraCase{"RR", 9, "S", false}));

// The state builders take the caller's result and assign it or leave it as it was: PE and RR
// with an exercise that is no number, in a mode other than "A", "S" and "G", raise nothing and
// keep the result; in "A", "S" and "G" the conversion error leaves it as well.
struct ConstrutorCase
{
    // The address of the builder of one state, called directly. The case therefore needs no state
    // code, and the handling of the caller's result can be seen, which the other tests do not
    // show.
    contacorrente::Construtor construtor;
    const char* exercicio;
    int tipo;
    const char* modo;
    const char* esperado; // as mostra() writes it; "<erro>" when the conversion error is raised
};

void PrintTo(const ConstrutorCase& c, std::ostream* os)
{
    *os << c.exercicio << " type " << c.tipo << " mode " << c.modo;
}

class Construtores : public testing::TestWithParam<ConstrutorCase>
{
};

// Starts from a result that already holds a text, so a builder that leaves it alone can be told
// from one that clears it or assigns an empty answer.
TEST_P(Construtores, AtribuemOuDeixamOResultado)
{
    const ConstrutorCase& c = GetParam();
    // Only the exercise is filled in; the other two fields stay null strings, and the expected
    // answers of PE and RR hold without them.
    const ContaCorrenteContexto contexto{QString(), QString::fromLatin1(c.exercicio), QString()};
    QVariant resultado = QStringLiteral("antes");
    const QString modo = QString::fromLatin1(c.modo);
    // The marker picks the path of the test and is never compared with an answer. Both sides are
    // wrapped because comparing two plain char pointers would compare addresses, not text.
    if (QLatin1String(c.esperado) == QLatin1String("<erro>")) {
        EXPECT_THROW(c.construtor(contexto, c.tipo, modo, resultado), text::ConversionError);
        // The old text must survive the error, so a builder has to convert the exercise before it
        // assigns anything to the result.
        EXPECT_EQ(resultado.toString(), QStringLiteral("antes"));
        return;
    }
    // An exception here is not caught by the test body, so GoogleTest reports it as a failure of
    // the case; that is how the rows expecting "antes" also show that nothing was raised.
    c.construtor(contexto, c.tipo, modo, resultado);
    EXPECT_EQ(mostra(resultado), c.esperado);
}

// A result stays "antes" for three reasons: the mode is not one the state answers, as PE type 2 in
// "TCES"; the type has no row, as PE type 8; or the row has no text for that mode, as RR type 0 in
// "G". The last two are the calls that appear as "<nada>" in the tables above. PE type 6 in "A"
// answers even with "abc", because that row does not depend on the exercise.
INSTANTIATE_TEST_SUITE_P(
    PeERr, Construtores,
    testing::Values(
        ConstrutorCase{&contacorrente::CamposContaCorrentePE, "abc", 2, "TCES", "antes"},
        ConstrutorCase{&contacorrente::CamposContaCorrentePE, "abc", 5, "TCEG", "antes"},
        ConstrutorCase{&contacorrente::CamposContaCorrentePE, "abc", 2, "A", "<erro>"},
        ConstrutorCase{&contacorrente::CamposContaCorrentePE, "abc", 6, "A",
                       "[UG, BALCO, BANCO, AGENCIA, DVAGENCIA, CONTA_XML, DVCONTA_XML, ISF]"},
        ConstrutorCase{&contacorrente::CamposContaCorrentePE, "2021", 7, "G",
                       "(CONDIA_TCE.FONRO) "},
        ConstrutorCase{&contacorrente::CamposContaCorrentePE, "2021", 8, "A", "antes"},
        ConstrutorCase{&contacorrente::CamposContaCorrenteRR, "abc", 7, "TCES", "antes"},
        ConstrutorCase{&contacorrente::CamposContaCorrenteRR, "abc", 12, "TCEG", "antes"},
        ConstrutorCase{&contacorrente::CamposContaCorrenteRR, "abc", 7, "S", "<erro>"},
        ConstrutorCase{&contacorrente::CamposContaCorrenteRR, "abc", 9, "X", "antes"},
        ConstrutorCase{&contacorrente::CamposContaCorrenteRR, "2019", 0, "G", "antes"},
        ConstrutorCase{&contacorrente::CamposContaCorrenteRR, "2018", 1, "A",
                       "[UG, BALCO, FONGRUPO, ISF]"}));

} // namespace
