/*
 * Checks which application groups a state accepts in a year, and which application codes go with a
 * group. Rows run through VERIFICA_GRUPO_VINCULO and VALIDA_APLICACAO and end in V, F or ERRO,
 * while VALIDA_VINGRUPO is tested for refusing blank groups before the rules of the state apply. A
 * last test spells out the SP groups of 2019 and compares both checks with them over a range of
 * numbers, which covers groups that no single row names.
 */
#include "RegrasCasos.h"

#include "verification/RegrasFaixas.h"
#include "verification/RegrasGrupoAplicacao.h"

namespace {

using namespace aplicacao;

// One row for a group alone; the trailing flags are the standard chart and the entity exception
// seen in the MG rows of 2017.
class ApplicationGroup : public testing::TestWithParam<CasoRegra>
{
};

// What an empty group means is up to the state and year: SP accepts it in 2022, GO refuses it in
// 2025, and RN fails to convert it in 2019 but accepts it in 2021.
TEST_P(ApplicationGroup, Verdict)
{
    const CasoRegra& c = GetParam();
    EXPECT_EQ(
        vereditoDe([&] { return VERIFICA_GRUPO_VINCULO(contextoDo(c), QString::fromUtf8(c.x)); }),
        c.esperado);
}

// Pairs of years pin where a group enters or leaves: SP has 275 up to 2021, 610 in 2022 but not in
// 2023, and 113 from 2025. RS does not read the year, so 9 passes even with abc. MG accepts abc in
// 2023 and, with the entity flag, in 2017, because no conversion takes place there.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ApplicationGroup,
    testing::Values(CasoRegra{"SP", "2022", "", V}, CasoRegra{"SP", "2022", "112", V},
                    CasoRegra{"SP", "2022", "0", F}, CasoRegra{"SP", "2017", "0", V},
                    CasoRegra{"SP", "2021", "275", V}, CasoRegra{"SP", "2022", "275", F},
                    CasoRegra{"SP", "2022", "610", V}, CasoRegra{"SP", "2023", "610", F},
                    CasoRegra{"SP", "2024", "901", V}, CasoRegra{"SP", "2024", "113", F},
                    CasoRegra{"SP", "2025", "113", V}, CasoRegra{"SP", "2019", "306", F},
                    CasoRegra{"SP", "2018", "306", V}, CasoRegra{"SP", "2010", "140", F},
                    CasoRegra{"SP", "2015", "140", V}, CasoRegra{"SP", "2022", " ", ERRO},
                    CasoRegra{"SP", "2022", "abc", ERRO}, CasoRegra{"GO", "2010", "750", V},
                    CasoRegra{"GO", "2025", "750", V}, CasoRegra{"GO", "2025", "499", F},
                    CasoRegra{"GO", "2025", "500", V}, CasoRegra{"GO", "2025", "0", V},
                    CasoRegra{"GO", "2025", "", F}, CasoRegra{"GO", "2019", "81", F},
                    CasoRegra{"GO", "2020", "81", V}, CasoRegra{"GO", "2023", "97", V},
                    CasoRegra{"GO", "2022", "97", F}, CasoRegra{"RS", "2025", "7", V},
                    CasoRegra{"RS", "2025", "10", F}, CasoRegra{"RS", "2025", "", F},
                    CasoRegra{"RS", "abc", "9", V}, CasoRegra{"RR", "2021", "999", V, true},
                    CasoRegra{"RR", "2021", "250", V}, CasoRegra{"RR", "2022", "115", V},
                    CasoRegra{"RR", "2021", "115", F}, CasoRegra{"RR", "2013", "999", V},
                    CasoRegra{"RR", "2022", "", V}, CasoRegra{"MG", "2017", "", V, false, true},
                    CasoRegra{"MG", "2017", "abc", V, false, true}, CasoRegra{"MG", "2017", "", F},
                    CasoRegra{"MG", "2019", "58", V}, CasoRegra{"MG", "2019", "59", F},
                    CasoRegra{"MG", "2020", "48", F}, CasoRegra{"MG", "2021", "68", V},
                    CasoRegra{"MG", "2022", "93", V}, CasoRegra{"MG", "2022", "", F},
                    CasoRegra{"MG", "2023", "abc", V}, CasoRegra{"PI", "2013", "abc", V},
                    CasoRegra{"PI", "2016", "250", F}, CasoRegra{"PI", "2017", "250", V},
                    CasoRegra{"PI", "2019", "118", V}, CasoRegra{"PI", "2022", "999", V},
                    CasoRegra{"PI", "2022", "", V}, CasoRegra{"RN", "2019", "", ERRO},
                    CasoRegra{"RN", "2020", "961", V}, CasoRegra{"RN", "2019", "961", F},
                    CasoRegra{"RN", "2021", "", V}, CasoRegra{"ES", "2025", "  ", F},
                    CasoRegra{"ES", "2025", "761", V}, CasoRegra{"ES", "2025", "762", F},
                    CasoRegra{"MS", "2023", "", V}, CasoRegra{"MS", "2022", "", F},
                    CasoRegra{"MS", "2021", "341", V}, CasoRegra{"MS", "2020", "341", F},
                    CasoRegra{"MS", "2018", "61", V}, CasoRegra{"CE", "abc", "abc", V},
                    CasoRegra{"AC", "2025", "", V}, CasoRegra{"SP", "abc", "1", ERRO}));

// VERIFICA_GRUPO_VINCULO lets an empty group pass for SP and AC, so this refusal comes from
// VALIDA_VINGRUPO itself.
TEST(ApplicationGroupBlank, BlankGroupIsInvalidInEveryState)
{
    for (const char* uf : {"SP", "GO", "MG", "CE", "AC", "ES", "RR"}) {
        // Serves to build the context; the group is passed on its own and the F is not compared.
        CasoRegra c{uf, "2022", "   ", F};
        EXPECT_FALSE(VALIDA_VINGRUPO(contextoDo(c), "   ")) << uf;
        EXPECT_FALSE(VALIDA_VINGRUPO(contextoDo(c), "")) << uf;
    }
    CasoRegra sp{"SP", "2022", "", V};
    EXPECT_TRUE(VALIDA_VINGRUPO(contextoDo(sp), "112"));
    // The blank test does not trim the value that is passed on, so the trailing blank fails in the
    // conversion.
    EXPECT_THROW(VALIDA_VINGRUPO(contextoDo(sp), " 112 "), text::ConversionError);
}

// A group together with the application code used with it.
struct CasoAplicacao
{
    const char* uf;
    const char* ano;
    const char* grupo;
    const char* codigo;
    // F covers a refused group as well as a code that does not go with an accepted one.
    Veredito esperado;
};

void PrintTo(const CasoAplicacao& c, std::ostream* os)
{
    *os << c.uf << " " << c.ano << " [" << c.grupo << "] [" << c.codigo << "]";
}

class ApplicationCode : public testing::TestWithParam<CasoAplicacao>
{
};

TEST_P(ApplicationCode, Verdict)
{
    const CasoAplicacao& c = GetParam();
    // The entity callback reports a failure when called, which proves that no row here needs that
    // answer.
    const regras::Contexto contexto{c.uf, c.ano, false, [] {
                                        ADD_FAILURE() << "entity asked";
                                        return false;
                                    }};
    EXPECT_EQ(vereditoDe([&] { return VALIDA_APLICACAO(contexto, c.grupo, c.codigo); }),
              c.esperado);
}

// In SP for 2021 group 110 accepts 0000 but not 5, and 274 accepts 2 but not 3, which it accepts
// in 2023. ES in 2025 ties 151 to codes such as 30 and refuses 000, which 211 accepts. RN stops
// checking values in 2021: x with y passes, but an empty group is still F. AC passes even when
// both are empty.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ApplicationCode,
    testing::Values(
        CasoAplicacao{"SP", "2021", "274", "2", V}, CasoAplicacao{"SP", "2021", "274", "3", F},
        CasoAplicacao{"SP", "2021", "274", "000", V}, CasoAplicacao{"SP", "2021", "100", "5", V},
        CasoAplicacao{"SP", "2021", "110", "5", F}, CasoAplicacao{"SP", "2021", "110", "0000", V},
        CasoAplicacao{"SP", "2023", "274", "3", V}, CasoAplicacao{"SP", "2020", "274", "1", F},
        CasoAplicacao{"SP", "2021", " 274", "1", F}, CasoAplicacao{"SP", "2021", "274", "x", ERRO},
        CasoAplicacao{"SP", "2017", "0", "000", F}, CasoAplicacao{"SP", "2018", "0", "000", F},
        CasoAplicacao{"SP", "2017", "264", "7", V}, CasoAplicacao{"SP", "2023", "600", "1", F},
        CasoAplicacao{"SP", "2022", "600", "1", V}, CasoAplicacao{"SP", "2025", "803", "1", V},
        CasoAplicacao{"SP", "2021", " 100 ", " 5", V}, CasoAplicacao{"SP", "2021", "", "5", F},
        CasoAplicacao{"SP", "2021", "100", " ", F}, CasoAplicacao{"SP", "2021", "1x", "5", ERRO},
        CasoAplicacao{"ES", "2025", "151", "30", V}, CasoAplicacao{"ES", "2025", "151", "000", F},
        CasoAplicacao{"ES", "2025", "151", "31", F}, CasoAplicacao{"ES", "2025", "211", "000", V},
        CasoAplicacao{"ES", "2025", "214", "210", V}, CasoAplicacao{"ES", "2025", "390", "90", V},
        CasoAplicacao{"ES", "2025", "920", "30", F}, CasoAplicacao{"ES", "2025", "125", "7", V},
        CasoAplicacao{"ES", "2025", "125", "0", F}, CasoAplicacao{"ES", "2025", "90", "0", F},
        CasoAplicacao{"ES", "abc", "1", "0", V}, CasoAplicacao{"RN", "2019", "116", "0040", F},
        CasoAplicacao{"RN", "2019", "116", "000", V}, CasoAplicacao{"RN", "2019", "116", "410", V},
        CasoAplicacao{"RN", "2019", "560", "000", F}, CasoAplicacao{"RN", "2020", "116", "0040", V},
        CasoAplicacao{"RN", "2020", "560", "60", V}, CasoAplicacao{"RN", "2020", "116", "0000", V},
        CasoAplicacao{"RN", "2021", "x", "y", V}, CasoAplicacao{"RN", "2021", "", "1", F},
        CasoAplicacao{"RR", "2021", "115", "1", F}, CasoAplicacao{"RR", "2022", "115", "9", V},
        CasoAplicacao{"RR", "2022", "115", " ", F}, CasoAplicacao{"RR", "2022", "111", "9", F},
        CasoAplicacao{"AC", "2025", "", "", V}, CasoAplicacao{"AC", "abc", "x", "y", V}));

} // namespace

namespace {

// The lists of 2019 written out in full match the lists built from the earlier years.
TEST(ApplicationGroupLists, SP2019AsWrittenOut)
{
    // Ranges include both ends. 306 is left out between 291-305 and 307-311, in line with the row
    // that refuses it for 2019.
    const faixas::Conjunto grupos = faixas::expande(
        "100, 110, 111, 120, 121, 130, 131, 140, 141, 200-207, 210-213, 220, 221, 230-233, "
        "240-243, 250-253, 260-269, 271-277, 280-288, 291-305, 307-311, 320, 330, 340, 350, 351, "
        "360, 361, 400, 410, 411, 420, 430, 440, 450, 460, 470, 500, 510, 511, 600-602, 610-618, "
        "620-622, 700");
    // Groups that accept a code other than zero. 110 is valid but not in this set, so the first
    // check passes it and the second refuses it with code 5.
    const faixas::Conjunto comCodigo = faixas::expande(
        "100, 130, 200-207, 210, 212, 213, 220, 230, 232, 233, 240, 242, 243, 260, 264-269, "
        "280-285, 287, 288, 291-305, 307-309, 400, 500, 600");
    const regras::Contexto sp{"SP", "2019", false, {}};
    // Runs past 700, the highest group listed, so that a group wrongly accepted above it is
    // noticed too.
    for (int n = 0; n <= 1000; ++n) {
        const QString g = QString::number(n);
        EXPECT_EQ(aplicacao::VERIFICA_GRUPO_VINCULO(sp, g), grupos.contem(n)) << n;
        // A valid group is not enough: it must also be one that takes the code 5.
        EXPECT_EQ(aplicacao::VALIDA_APLICACAO(sp, g, "5"), grupos.contem(n) && comCodigo.contem(n))
            << n;
    }
}

} // namespace
