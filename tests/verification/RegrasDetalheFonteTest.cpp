/*
 * Runs detalheValido over tables of state, exercise and detail code and compares its verdict with
 * the expected one. Each row becomes a rule context through contextoDo, and vereditoDe turns the
 * result into one of three verdicts, so a code that is refused and a code that cannot be converted
 * are told apart. The single test body serves three tables: edge cases of the code text, the years
 * where a state's list changes, and the limits of number conversion. Rows are independent, so
 * their order does not matter and new ones can be added anywhere.
 */
#include "RegrasCasos.h"

#include "verification/RegrasDetalheFonte.h"

namespace {

using fonterecurso::detalheValido;

// Takes its parameter from the shared CasoRegra, so a failing row is printed by that type's
// PrintTo as state, year and code in brackets. The brackets make blank codes visible: RS 2023 with
// three spaces prints as "RS 2023 [   ]". Rows here give four values only, which leaves
// planoPadrao and entidadeMG false throughout.
class Detail : public testing::TestWithParam<CasoRegra>
{
};

// A row passes only on the exact verdict. MA 2018 with "abc" must end in ERRO and would fail on
// Invalido, although both mean that the code is not accepted. This matters when a rule is changed:
// moving a conversion before or after another check can turn one into the other without any change
// to the list of codes.
TEST_P(Detail, Verdict)
{
    // The reference stays valid for the whole test, since gtest keeps the parameter alive while
    // the test body runs.
    const CasoRegra& c = GetParam();
    // The context is built inside the lambda, so a ConversionError thrown while building it or
    // while judging the code is caught by vereditoDe and becomes ERRO. Any other exception type is
    // not caught there and fails the test. The context's entity callback also works as a check: if
    // the rule asked for the entity in a state other than MG, EXPECT_STREQ would fail the row even
    // with the right verdict.
    EXPECT_EQ(vereditoDe([&] { return detalheValido(contextoDo(c), QString::fromUtf8(c.x)); }),
              c.esperado);
}

// Small differences in the text separate these rows. PE 2022 takes 15001001, 25001001 and 95001001
// but not 35001001, which differs only in its first digit. RS 2023 compares numbers, so "01001"
// passes like "1001", and blank is valid there, while SE 2019 refuses blank and takes "abc". In AL
// the place of a letter counts: "A5001001" is ERRO, "1500A001" only Invalido. CE 2019 gives ERRO
// for 2190000000 because it exceeds 2147483647, the largest 32-bit value. SP has no check that
// trips even on a year of "abc".
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Detail,
    testing::Values(
        CasoRegra{"PE", "2020", "", F}, CasoRegra{"PE", "2020", "10010000", F},
        CasoRegra{"PE", "2022", "15001001", V}, CasoRegra{"PE", "2022", "25001001", V},
        CasoRegra{"PE", "2022", "95001001", V}, CasoRegra{"PE", "2022", "35001001", F},
        CasoRegra{"PE", "2022", "15001003", F}, CasoRegra{"CE", "2020", "2190000000", V},
        CasoRegra{"CE", "2020", "1410000001", V}, CasoRegra{"CE", "2021", "1540107000", F},
        CasoRegra{"CE", "2022", "1540107000", V}, CasoRegra{"CE", "2022", "2540107000", V},
        CasoRegra{"CE", "2019", "1410013101", V}, CasoRegra{"CE", "2019", "2001000000", F},
        CasoRegra{"CE", "2019", "2190000000", ERRO}, CasoRegra{"AL", "2022", "15001001", V},
        CasoRegra{"AL", "2022", "15000000", V}, CasoRegra{"AL", "2022", "35001001", F},
        CasoRegra{"AL", "2022", "16041001", F}, CasoRegra{"AL", "2022", "1500", F},
        CasoRegra{"AL", "2022", "1500A001", F}, CasoRegra{"AL", "2022", "A5001001", ERRO},
        CasoRegra{"AL", "2022", "1A001001", ERRO}, CasoRegra{"PA", "2018", "10010000", V},
        CasoRegra{"PA", "2018", "20012017", V}, CasoRegra{"PA", "2018", "20012018", F},
        CasoRegra{"PA", "2018", "2001", F}, CasoRegra{"PA", "2018", "2001    ", F},
        CasoRegra{"PA", "2018", "30010000", F}, CasoRegra{"PA", "2018", "2001ABCD", ERRO},
        CasoRegra{"RS", "2023", "0", V}, CasoRegra{"RS", "2023", "00", V},
        CasoRegra{"RS", "2023", "1001", V}, CasoRegra{"RS", "2023", "2122", F},
        CasoRegra{"RS", "2023", "100", F}, CasoRegra{"RS", "2023", "", V},
        CasoRegra{"RS", "2023", "   ", V}, CasoRegra{"RS", "2023", "01001", V},
        CasoRegra{"MT", "2016", "0", V}, CasoRegra{"MT", "2016", "2000", V},
        CasoRegra{"MT", "2016", "22000", F}, CasoRegra{"MT", "2016", "2001", F},
        CasoRegra{"MA", "2023", "", V}, CasoRegra{"MA", "2031", "abc", V},
        CasoRegra{"SE", "2019", "", F}, CasoRegra{"SE", "2019", "abc", V},
        CasoRegra{"SE", "2019", "  ", F}, CasoRegra{"RO", "2015", "0", F},
        CasoRegra{"RO", "2015", "abc", F}, CasoRegra{"SE", "2023", "18981401", V},
        CasoRegra{"SE", "2023", "17077071", V}, CasoRegra{"SE", "2023", "18980000", F},
        CasoRegra{"SE", "2023", "17071000", F}, CasoRegra{"SP", "abc", "abc", V},
        CasoRegra{"AC", "2024", "", V}));

// Each band's first and last year against the years around it, for every state with rows.
INSTANTIATE_TEST_SUITE_P(
    YearBands, Detail,
    testing::Values(
        CasoRegra{"AL", "2021", "", V}, CasoRegra{"AL", "2022", "", F},
        CasoRegra{"AL", "2040", "26601001", V}, CasoRegra{"BA", "2022", "", V},
        CasoRegra{"BA", "2023", "", F}, CasoRegra{"BA", "2023", "2122", F},
        CasoRegra{"BA", "2040", "3210", V}, CasoRegra{"CE", "1990", "1001000000", V},
        CasoRegra{"CE", "2019", "2001000000", F}, CasoRegra{"CE", "2020", "2001000000", V},
        CasoRegra{"CE", "2021", "2001000000", V}, CasoRegra{"CE", "2022", "2001000000", F},
        CasoRegra{"CE", "2022", "1502000000", F}, CasoRegra{"CE", "2023", "1502000000", V},
        CasoRegra{"CE", "2023", "1704000000", V}, CasoRegra{"CE", "2024", "1704000000", F},
        CasoRegra{"CE", "2024", "1720000000", V}, CasoRegra{"CE", "2040", "2899000002", V},
        CasoRegra{"MA", "1990", "abc", V}, CasoRegra{"MA", "2017", "abc", V},
        CasoRegra{"MA", "2018", "abc", ERRO}, CasoRegra{"MA", "2018", "7", V},
        CasoRegra{"MA", "2019", "7", F}, CasoRegra{"MA", "2019", "99", V},
        CasoRegra{"MA", "2020", "99", F}, CasoRegra{"MA", "2020", "100000000", V},
        CasoRegra{"MA", "2021", "100000000", F}, CasoRegra{"MA", "2021", "1001", V},
        CasoRegra{"MA", "2022", "1001", F}, CasoRegra{"MA", "2022", "0", V},
        CasoRegra{"MA", "2023", "", V}, CasoRegra{"MA", "2040", "", V},
        CasoRegra{"MG", "2022", "", V}, CasoRegra{"MG", "2023", "", F},
        CasoRegra{"MG", "2023", "7003", V}, CasoRegra{"MG", "2024", "5001", F},
        CasoRegra{"MG", "2025", "5001", V}, CasoRegra{"MG", "2040", "3140", V},
        CasoRegra{"MT", "1990", "60000", V}, CasoRegra{"MT", "2016", "61000", F},
        CasoRegra{"MT", "2017", "61000", V}, CasoRegra{"MT", "2018", "23000", F},
        CasoRegra{"MT", "2019", "23000", V}, CasoRegra{"MT", "2019", "80000", F},
        CasoRegra{"MT", "2020", "80000", V}, CasoRegra{"MT", "2020", "81000", F},
        CasoRegra{"MT", "2021", "81000", V}, CasoRegra{"MT", "2021", "600", F},
        CasoRegra{"MT", "2022", "600", V}, CasoRegra{"MT", "2023", "699", F},
        CasoRegra{"MT", "2024", "699", V}, CasoRegra{"MT", "2024", "702", F},
        CasoRegra{"MT", "2025", "702", V}, CasoRegra{"MT", "2040", "1002750", V},
        CasoRegra{"PA", "2017", "", V}, CasoRegra{"PA", "2018", "", F},
        CasoRegra{"PA", "2018", "10210000", V}, CasoRegra{"PA", "2019", "10210000", F},
        CasoRegra{"PA", "2019", "14200223", V}, CasoRegra{"PA", "2020", "14200223", F},
        CasoRegra{"PA", "2019", "15900000", F}, CasoRegra{"PA", "2020", "15900000", V},
        CasoRegra{"PA", "2020", "14600000", F}, CasoRegra{"PA", "2021", "14600000", V},
        CasoRegra{"PA", "2021", "15000000", F}, CasoRegra{"PA", "2022", "15000000", V},
        CasoRegra{"PA", "2022", "26040000", F}, CasoRegra{"PA", "2023", "26040000", V},
        CasoRegra{"PA", "2023", "16040000", F}, CasoRegra{"PA", "2024", "16040000", V},
        CasoRegra{"PA", "2024", "15030000", F}, CasoRegra{"PA", "2025", "15030000", V},
        CasoRegra{"PA", "2040", "28995001", V}, CasoRegra{"PE", "1990", "", F},
        CasoRegra{"PE", "2020", "10010000", F}, CasoRegra{"PE", "2021", "10010000", V},
        CasoRegra{"PE", "2021", "15000000", F}, CasoRegra{"PE", "2022", "15000000", V},
        CasoRegra{"PE", "2022", "15020000", F}, CasoRegra{"PE", "2023", "15020000", V},
        CasoRegra{"PE", "2023", "17200000", F}, CasoRegra{"PE", "2024", "17200000", V},
        CasoRegra{"PE", "2040", "97003220", V}, CasoRegra{"PI", "2022", "", V},
        CasoRegra{"PI", "2023", "", F}, CasoRegra{"PI", "2024", "5001", F},
        CasoRegra{"PI", "2025", "5001", V}, CasoRegra{"PI", "2040", "7005", V},
        CasoRegra{"RO", "2015", "0", F}, CasoRegra{"RO", "2016", "0", V},
        CasoRegra{"RO", "2016", "86", F}, CasoRegra{"RO", "2017", "86", V},
        CasoRegra{"RO", "2018", "98", F}, CasoRegra{"RO", "2019", "98", V},
        CasoRegra{"RO", "2019", "99", F}, CasoRegra{"RO", "2020", "99", V},
        CasoRegra{"RO", "2021", "1001", F}, CasoRegra{"RO", "2022", "1001", V},
        CasoRegra{"RO", "2022", "3210", F}, CasoRegra{"RO", "2023", "3210", V},
        CasoRegra{"RO", "2023", "7001", F}, CasoRegra{"RO", "2024", "7001", V},
        CasoRegra{"RO", "2024", "5001", F}, CasoRegra{"RO", "2025", "5001", V},
        CasoRegra{"RO", "2040", "7006", V}, CasoRegra{"RS", "2022", "abc", V},
        CasoRegra{"RS", "2023", "abc", ERRO}, CasoRegra{"RS", "2023", "1010", F},
        CasoRegra{"RS", "2024", "1010", V}, CasoRegra{"RS", "2024", "5001", F},
        CasoRegra{"RS", "2025", "5001", V}, CasoRegra{"RS", "2040", "2122", F},
        CasoRegra{"SE", "1990", "abc", V}, CasoRegra{"SE", "2020", "abc", ERRO},
        CasoRegra{"SE", "2021", "10010000", V}, CasoRegra{"SE", "2022", "10010000", F},
        CasoRegra{"SE", "2022", "16040000", F}, CasoRegra{"SE", "2023", "16040000", V},
        CasoRegra{"SE", "2040", "18981401", V}));

// CE converts its ten-digit details as 64-bit numbers from 2020 on, as 32-bit ones before.
INSTANTIATE_TEST_SUITE_P(
    Conversion, Detail,
    testing::Values(CasoRegra{"CE", "2020", "", F}, CasoRegra{"CE", "2020", " ", F},
                    CasoRegra{"CE", "2020", " 2190000000", V},
                    CasoRegra{"CE", "2020", "+2190000000", V},
                    CasoRegra{"CE", "2020", "2190000000 ", ERRO}, CasoRegra{"CE", "2020", "-1", F},
                    CasoRegra{"CE", "2020", "9223372036854775807", F},
                    CasoRegra{"CE", "2020", "9223372036854775808", ERRO},
                    CasoRegra{"CE", "2019", "2147483647", F},
                    CasoRegra{"CE", "2019", "2147483648", ERRO},
                    CasoRegra{"CE", "abc", "2190000000", ERRO}, CasoRegra{"PI", "2025", "+5001", V},
                    CasoRegra{"PI", "2025", "5001 ", ERRO}));

} // namespace
