/*
 * Runs tables of cases through funcaoValida and subfuncaoValida and compares the verdict with the
 * expected one: V for accepted, F for refused and ERRO for a code or year that cannot be
 * converted. Each row becomes a separate test that builds its own context, so rows share no state
 * and their order has no effect on the results. The subfunction rows need their own type because
 * that check takes a year besides the exercise of the entity.
 */
#include "RegrasCasos.h"

#include "verification/RegrasFuncaoSubfuncao.h"

namespace {

using funcional::funcaoValida;
using funcional::subfuncaoValida;

// Carries one row for a function code: state, exercise, code and expected verdict, with a trailing
// true for the standard chart of RR.
class Function : public testing::TestWithParam<CasoRegra>
{
};

// The verdict depends on the order of the steps: the digits are picked out, and then converted. So
// 1.0, 10 with a trailing blank and +1-0 all read as 10, a text without digits is F without an
// error, and thirteen digits still pass when their value is 10.
TEST_P(Function, Verdict)
{
    const CasoRegra& c = GetParam();
    // The call is handed over as a lambda, so that a failing conversion is compared as ERRO like
    // the other verdicts instead of ending the test.
    EXPECT_EQ(vereditoDe([&] { return funcaoValida(contextoDo(c), QString::fromUtf8(c.x)); }),
              c.esperado);
}

// States differ in a few codes: 77 is valid in MT and refused in SP, while SP accepts 99 and
// refuses 0 and 29. RR accepts 55 up to 2013 and refuses it in 2014, unless the standard chart is
// in use; then even 99999999999 passes, because nothing is converted.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Function,
    testing::Values(
        CasoRegra{"SP", "2024", "10", V}, CasoRegra{"MT", "2024", "10", V},
        CasoRegra{"RR", "2024", "10", V}, CasoRegra{"XX", "2024", "10", V},
        CasoRegra{"SP", "2024", "1.0", V}, CasoRegra{"SP", "2024", "10 ", V},
        CasoRegra{"SP", "2024", "29", F}, CasoRegra{"SP", "2024", "0", F},
        CasoRegra{"SP", "2024", "99", V}, CasoRegra{"SP", "2024", "77", F},
        CasoRegra{"MT", "2024", "77", V}, CasoRegra{"MT", "2024", "78", F},
        CasoRegra{"SP", "2024", "abc", F}, CasoRegra{"SP", "2024", "", F},
        CasoRegra{"RR", "2013", "55", V}, CasoRegra{"RR", "2014", "55", F},
        CasoRegra{"RR", "2014", "55", V, true}, CasoRegra{"RR", "1990", "abc", F},
        // Only RR reads the year, and only without the standard chart.
        CasoRegra{"SP", "abc", "10", V}, CasoRegra{"RR", "abc", "55", V, true},
        CasoRegra{"RR", "abc", "10", ERRO},
        // Only the digits count; more than 32 bits hold fails where the code is converted.
        CasoRegra{"SP", "2024", "-10", V}, CasoRegra{"SP", "2024", "+1-0", V},
        CasoRegra{"SP", "2024", "2147483647", F}, CasoRegra{"SP", "2024", "2147483648", ERRO},
        CasoRegra{"SP", "2024", "0000000000010", V},
        CasoRegra{"RR", "2024", "99999999999", V, true}));

// One row for a subfunction. It holds two years, and which of them decides depends on whether ano
// is empty.
struct CasoSubfuncao
{
    const char* uf;
    // Exercise of the entity. It is read when ano is empty, so abc does no harm next to a given
    // 2025.
    const char* mexer;
    // Year given with the code. Empty falls back to mexer, but two blanks are not empty and fail
    // in the conversion.
    const char* ano;
    // The code as typed; 6.04 counts as 604.
    const char* x;
    Veredito esperado;
    // Standard chart, by default off so that rows of other states can leave it out. In RR it makes
    // 123456 valid from 2014 on, but not in 2013.
    bool planoPadrao = false;
};

// Googletest finds this overload through the namespace of the type and uses it to describe a
// failing row. The brackets make an empty or blank year and code visible.
void PrintTo(const CasoSubfuncao& c, std::ostream* os)
{
    *os << c.uf << " exercício " << c.mexer << " ano [" << c.ano << "] [" << c.x << "]"
        << (c.planoPadrao ? " plano padrão" : "");
}

// Used by two tables, one for odd inputs and one for the borders between year bands. In the
// second, 1990 and 2040 stand for the open ends, and neighbouring years pin the change: in PA, 601
// is valid in 2017 and refused in 2018, while 847 goes the other way. 245 becomes valid in 2025
// for each state tested at that border.
class Subfunction : public testing::TestWithParam<CasoSubfuncao>
{
};

// The exercise goes into the context while the year goes in as an argument, so that the check
// itself has to choose between them.
TEST_P(Subfunction, Verdict)
{
    const CasoSubfuncao& c = GetParam();
    // The last member stays empty, as the rows have no value for it.
    const regras::Contexto contexto{
        QString::fromUtf8(c.uf), QString::fromUtf8(c.mexer), c.planoPadrao, {}};
    // In the standard chart of RR a subfunction is still converted, so 2147483648 is ERRO here,
    // whereas the function check accepts a longer number.
    EXPECT_EQ(vereditoDe([&] {
                  return subfuncaoValida(contexto, QString::fromUtf8(c.x),
                                         QString::fromUtf8(c.ano));
              }),
              c.esperado);
}

// A code can come back after a gap: MS accepts 601 in 2019, refuses it in 2020 and 2024 and
// accepts it again in 2025. SP moves from 601, valid up to 2022, to 604, valid in 2023 and 2024
// but not in 2025. A code without digits gives F before the year is looked at, so SP with the
// exercise abc fails on 601 but not on an empty code.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Subfunction,
    testing::Values(
        CasoSubfuncao{"SP", "2024", "2022", "601", V},
        CasoSubfuncao{"SP", "2024", "2023", "601", F},
        CasoSubfuncao{"SP", "2024", "2023", "604", V},
        CasoSubfuncao{"SP", "2024", "2025", "604", F},
        CasoSubfuncao{"SP", "2024", "2024", "245", F},
        CasoSubfuncao{"SP", "2024", "2025", "245", V},
        CasoSubfuncao{"MS", "2024", "2020", "601", F},
        CasoSubfuncao{"MS", "2024", "2024", "601", F},
        CasoSubfuncao{"MS", "2024", "2019", "601", V},
        CasoSubfuncao{"MS", "2024", "2025", "601", V},
        CasoSubfuncao{"MS", "2024", "2019", "603", F},
        CasoSubfuncao{"MS", "2024", "2022", "603", F},
        CasoSubfuncao{"MS", "2024", "2025", "603", F},
        CasoSubfuncao{"MT", "2024", "1990", "779", V},
        CasoSubfuncao{"MT", "2024", "2040", "779", V},
        CasoSubfuncao{"MT", "2024", "2015", "847", F},
        CasoSubfuncao{"MT", "2024", "2025", "847", F},
        CasoSubfuncao{"MT", "2024", "2015", "368", V},
        CasoSubfuncao{"MT", "2024", "2016", "368", F},
        CasoSubfuncao{"GO", "2024", "1990", "601", V},
        CasoSubfuncao{"GO", "2024", "2040", "601", V},
        // An empty year is the entity's exercise; a given one wins over it.
        CasoSubfuncao{"SP", "2022", "", "601", V}, CasoSubfuncao{"SP", "2023", "", "601", F},
        CasoSubfuncao{"SP", "2024", "2025", "245", V}, CasoSubfuncao{"SP", "abc", "2025", "245", V},
        CasoSubfuncao{"RR", "2020", "", "123456", V, true},
        CasoSubfuncao{"RR", "2020", "", "abc", F, true},
        // The code's digits come first; then the year must be a number.
        CasoSubfuncao{"SP", "2024", "  ", "601", ERRO}, CasoSubfuncao{"SP", "abc", "", "601", ERRO},
        CasoSubfuncao{"SP", "abc", "", "", F}, CasoSubfuncao{"SP", "2024", "abc", "x", F},
        CasoSubfuncao{"SP", "2024", "", "6.04", V},
        CasoSubfuncao{"SP", "2024", "", "2147483648", ERRO},
        CasoSubfuncao{"RR", "2020", "", "2147483648", ERRO, true},
        CasoSubfuncao{"XX", "2024", "", "121", V}, CasoSubfuncao{"XX", "2024", "", "120", F}));

// Each band's first and last year against the years around it, for every state with rows.
INSTANTIATE_TEST_SUITE_P(YearBands, Subfunction,
                         testing::Values(CasoSubfuncao{"AC", "2024", "1990", "601", V},
                                         CasoSubfuncao{"AC", "2024", "2013", "601", V},
                                         CasoSubfuncao{"AC", "2024", "2014", "601", F},
                                         CasoSubfuncao{"AC", "2024", "2024", "245", F},
                                         CasoSubfuncao{"AC", "2024", "2025", "245", V},
                                         CasoSubfuncao{"AC", "2024", "2040", "604", F},
                                         CasoSubfuncao{"CE", "2024", "1990", "601", F},
                                         CasoSubfuncao{"CE", "2024", "2024", "245", F},
                                         CasoSubfuncao{"CE", "2024", "2025", "245", V},
                                         CasoSubfuncao{"CE", "2024", "2040", "605", V},
                                         CasoSubfuncao{"GO", "2024", "2024", "245", F},
                                         CasoSubfuncao{"GO", "2024", "2025", "245", V},
                                         CasoSubfuncao{"MG", "2024", "1990", "368", V},
                                         CasoSubfuncao{"MG", "2024", "2019", "368", V},
                                         CasoSubfuncao{"MG", "2024", "2020", "368", F},
                                         CasoSubfuncao{"MG", "2024", "2024", "245", F},
                                         CasoSubfuncao{"MG", "2024", "2025", "245", V},
                                         CasoSubfuncao{"MG", "2024", "2040", "368", F},
                                         CasoSubfuncao{"MS", "2024", "1990", "602", V},
                                         CasoSubfuncao{"MS", "2024", "2020", "602", F},
                                         CasoSubfuncao{"MS", "2024", "2024", "245", F},
                                         CasoSubfuncao{"MS", "2024", "2025", "245", V},
                                         CasoSubfuncao{"MS", "2024", "2040", "602", V},
                                         CasoSubfuncao{"MT", "2024", "1990", "608", F},
                                         CasoSubfuncao{"MT", "2024", "2016", "608", V},
                                         CasoSubfuncao{"MT", "2024", "2024", "245", F},
                                         CasoSubfuncao{"MT", "2024", "2025", "245", V},
                                         CasoSubfuncao{"MT", "2024", "2040", "601", V},
                                         CasoSubfuncao{"PA", "2024", "1990", "997", F},
                                         CasoSubfuncao{"PA", "2024", "2017", "847", F},
                                         CasoSubfuncao{"PA", "2024", "2017", "601", V},
                                         CasoSubfuncao{"PA", "2024", "2018", "847", V},
                                         CasoSubfuncao{"PA", "2024", "2018", "601", F},
                                         CasoSubfuncao{"PA", "2024", "2024", "245", F},
                                         CasoSubfuncao{"PA", "2024", "2025", "245", V},
                                         CasoSubfuncao{"PA", "2024", "2040", "997", V},
                                         CasoSubfuncao{"PE", "2024", "2013", "601", V},
                                         CasoSubfuncao{"PE", "2024", "2013", "608", F},
                                         CasoSubfuncao{"PE", "2024", "2014", "601", F},
                                         CasoSubfuncao{"PE", "2024", "2014", "608", V},
                                         CasoSubfuncao{"PE", "2024", "2024", "245", F},
                                         CasoSubfuncao{"PE", "2024", "2025", "245", V},
                                         CasoSubfuncao{"PE", "2024", "2040", "847", F},
                                         CasoSubfuncao{"PI", "2024", "2013", "601", V},
                                         CasoSubfuncao{"PI", "2024", "2013", "602", F},
                                         CasoSubfuncao{"PI", "2024", "2014", "601", F},
                                         CasoSubfuncao{"PI", "2024", "2024", "245", F},
                                         CasoSubfuncao{"PI", "2024", "2025", "245", V},
                                         CasoSubfuncao{"PI", "2024", "2040", "604", F},
                                         CasoSubfuncao{"RJ", "2024", "2014", "601", V},
                                         CasoSubfuncao{"RJ", "2024", "2014", "847", F},
                                         CasoSubfuncao{"RJ", "2024", "2015", "601", F},
                                         CasoSubfuncao{"RJ", "2024", "2024", "245", F},
                                         CasoSubfuncao{"RJ", "2024", "2025", "245", V},
                                         CasoSubfuncao{"RJ", "2024", "2040", "847", F},
                                         CasoSubfuncao{"RR", "2024", "2013", "601", V},
                                         CasoSubfuncao{"RR", "2024", "2014", "601", F},
                                         CasoSubfuncao{"RR", "2024", "2013", "123456", F, true},
                                         CasoSubfuncao{"RR", "2024", "2014", "123456", V, true},
                                         CasoSubfuncao{"RR", "2024", "2024", "245", F},
                                         CasoSubfuncao{"RR", "2024", "2025", "245", V},
                                         CasoSubfuncao{"RR", "2024", "2040", "847", F},
                                         CasoSubfuncao{"SP", "2024", "1990", "601", V},
                                         CasoSubfuncao{"SP", "2024", "2024", "604", V},
                                         CasoSubfuncao{"SP", "2024", "2040", "604", F}));

} // namespace
