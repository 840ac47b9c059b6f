/*
 * Tests three checks on the parts of a resource source: use identifier, group and code. Each has
 * its own fixture, and its rows give state, exercise, value and expected verdict, with two
 * optional flags. A row passes through contextoDo into the check, and vereditoDe turns the outcome
 * into V, F or ERRO for the comparison. One set of tables holds odd inputs and another the borders
 * between year bands; a third, for the use identifier, explores what the number conversion
 * accepts. The difference between F and ERRO matters throughout, because it shows whether a value
 * was refused or could not be read.
 */
#include "RegrasCasos.h"

#include "verification/RegrasParteFonte.h"

namespace {

using fonterecurso::codigoValido;
using fonterecurso::grupoValido;
using fonterecurso::idusoValido;

// Rows for the use identifier. PA accepts 5 and refuses 6 and -1; 2147483647 and -2147483648 are F
// too, because they can be converted and are then out of range, while one step further, at
// 2147483648 or -2147483649, the conversion fails and the verdict is ERRO. Empty and blank are
// different inputs: for PA an empty text is F and two blanks are ERRO. MS trims first in 2021, so
// three blanks count as empty and are V.
class UseIdentifier : public testing::TestWithParam<CasoRegra>
{
};
// Rows for the group. Googletest identifies a suite by its name across the whole test program, so
// another fixture class called Group in the same program would clash with this one, in spite of
// the unnamed namespace. The same holds for the other fixtures here.
class Group : public testing::TestWithParam<CasoRegra>
{
};
// Rows for the code, the part where the written form matters most often. A value that is right as
// a number can still be refused for its digits: MG in 2023 accepts 051 but neither 51 nor 0051.
// Changing a literal to a number of equal value would therefore change what the row tests.
class Code : public testing::TestWithParam<CasoRegra>
{
};

// The kind of check can change with the year. RO tries to convert ABCD in 2023 and fails, but from
// 2024 the length decides, so ABCD is V while ABCDE and 12345 are F. A value can also drop out for
// one year: MT accepts 6 in 2014, refuses it in 2015 and accepts it again in 2016. States without
// rules, such as SP here, accept any text.
TEST_P(UseIdentifier, Verdict)
{
    // The row belongs to googletest and lives as long as the test, so a reference is enough.
    const CasoRegra& c = GetParam();
    // The context is built inside the lambda, so a failure while building it would be caught in
    // the verdict as well. The first flag of a row is the standard chart and the second the entity
    // exception: with the second one set, MG accepts 7 and even a blank in 2017, whereas without
    // it a blank is ERRO in 2022.
    EXPECT_EQ(vereditoDe([&] { return idusoValido(contextoDo(c), QString::fromUtf8(c.x)); }),
              c.esperado);
}

// Whether the group is compared as text or as a number depends on the state and year. RS accepts
// 01 in 2022, but from 2023 the text must match, so 1 passes while 01 and a 1 after a blank do
// not. MS trims, so 804 between blanks is still V in 2040.
TEST_P(Group, Verdict)
{
    const CasoRegra& c = GetParam();
    // A refusal can come without a look at the value: CE in 2025 answers F for 500, a valid group
    // in 2022, and for abc, which would be ERRO if it were converted.
    EXPECT_EQ(vereditoDe([&] { return grupoValido(contextoDo(c), QString::fromUtf8(c.x)); }),
              c.esperado);
}

// The same blank text has different outcomes by year: RN accepts it in 2021 and fails to convert
// it in 2022. An empty text is F for RN in 2020, although a single blank is V there, so the two
// must not be merged in the rows.
TEST_P(Code, Verdict)
{
    const CasoRegra& c = GetParam();
    // Trimming differs by check, not just by state: MS trims the use identifier in 2021, but its
    // code in 2023 accepts leading blanks and fails on a trailing one.
    EXPECT_EQ(vereditoDe([&] { return codigoValido(contextoDo(c), QString::fromUtf8(c.x)); }),
              c.esperado);
}

// The cases worth testing, then a state without rules and an exercise that is not a number.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, UseIdentifier,
    testing::Values(
        CasoRegra{"SP", "2024", "", V}, CasoRegra{"SP", "2024", "abc", V},
        CasoRegra{"XX", "2024", "", V}, CasoRegra{"XX", "2024", "abc", V},
        CasoRegra{"PA", "2024", "", F}, CasoRegra{"PA", "2024", "  ", ERRO},
        CasoRegra{"PA", "2024", "5", V}, CasoRegra{"PA", "2024", "6", F},
        CasoRegra{"PA", "2024", "-1", F}, CasoRegra{"MG", "2022", "", V},
        CasoRegra{"MG", "2022", "4", V}, CasoRegra{"MG", "2022", "5", F},
        CasoRegra{"MG", "2017", "7", V, false, true}, CasoRegra{"MG", "2022", " ", ERRO},
        CasoRegra{"MG", "2017", " ", V, false, true}, CasoRegra{"MG", "2023", "2", V},
        CasoRegra{"MG", "2023", "4", F}, CasoRegra{"RO", "2024", "ABCD", V},
        CasoRegra{"RO", "2024", "12345", F}, CasoRegra{"RO", "2024", "", V},
        CasoRegra{"MS", "2021", " 5 ", V}, CasoRegra{"MS", "2022", "", F},
        // No rule reads the year of a state without rows or of one whose rows cover every year.
        CasoRegra{"SP", "abc", "1", V}, CasoRegra{"GO", "abc", "5", V},
        CasoRegra{"CE", "abc", "1", ERRO}, CasoRegra{"CE", "", "1", ERRO},
        // MT compares the year as text, so a year that is no number reads as a late one.
        CasoRegra{"MT", "abc", "9", V}, CasoRegra{"MT", "abc", "0", F}));

// PB compares text in 2019, where 2 is V and 02 is F, but converts from 2022, where an empty group
// is ERRO. RN shows the same split the other way round: in 2021 it converts, and in 2022 it
// accepts 500 and refuses 0500. BA refuses 500 and abc alike in 2022, before its list starts in
// 2023. The standard chart lets RR accept 777, yet a blank group stays F. SP reads the year for
// groups, so abc as the year is ERRO there, while a state without rules does not care.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Group,
    testing::Values(CasoRegra{"SP", "abc", "1", ERRO}, CasoRegra{"XX", "2024", "abc", V},
                    CasoRegra{"RS", "2023", "1", V}, CasoRegra{"RS", "2023", "01", F},
                    CasoRegra{"RS", "2023", " 1", F}, CasoRegra{"RS", "2023", "", V},
                    CasoRegra{"PB", "2019", "2", V}, CasoRegra{"PB", "2019", "02", F},
                    CasoRegra{"PB", "2022", "712", V}, CasoRegra{"PB", "2022", "", ERRO},
                    CasoRegra{"PB", "2024", "503", F}, CasoRegra{"CE", "2025", "500", F},
                    CasoRegra{"CE", "2031", "", F}, CasoRegra{"CE", "2025", "abc", F},
                    CasoRegra{"BA", "2022", "500", F}, CasoRegra{"BA", "2022", "abc", F},
                    CasoRegra{"RN", "2021", "12", V}, CasoRegra{"RN", "2021", "111", V},
                    CasoRegra{"RN", "2021", "116", F}, CasoRegra{"RN", "2022", "500", V},
                    CasoRegra{"RN", "2022", "0500", F}, CasoRegra{"RR", "2018", "777", V, true},
                    CasoRegra{"RR", "2018", "  ", F, true}, CasoRegra{"MG", "2022", "40", V},
                    CasoRegra{"MG", "2022", "15", F}, CasoRegra{"MG", "2017", "99", V, false, true},
                    CasoRegra{"MG", "2022", "", V}));

// RS wants a leading digit other than 0 from 2025: 2503 passes, while 503 and 0503 do not. AM
// accepts 1001 after a blank but refuses 01001, although both convert to the same number, so the
// value alone does not decide. RN trims and then wants the four digits, so 0040 between blanks is
// V and 40 is F. MS refuses 0 but accepts 0000. SP and XX have no rule for the code, so abc
// passes, and for XX even with a year that is no number. TO accepts 9015 and refuses 9021, just
// past its last code tested, 9020.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Code,
    testing::Values(CasoRegra{"SP", "2024", "", V}, CasoRegra{"SP", "2024", "abc", V},
                    CasoRegra{"XX", "abc", "abc", V}, CasoRegra{"RS", "2025", "2503", V},
                    CasoRegra{"RS", "2025", "503", F}, CasoRegra{"RS", "2025", "0503", F},
                    CasoRegra{"RN", "2021", "0040", V}, CasoRegra{"RN", "2021", "40", F},
                    CasoRegra{"RN", "2021", "   ", V}, CasoRegra{"RN", "2021", "", F},
                    CasoRegra{"RN", "2021", " 0040 ", V}, CasoRegra{"AM", "2025", "1001", V},
                    CasoRegra{"AM", "2025", " 1001", V}, CasoRegra{"AM", "2025", "1001 ", ERRO},
                    CasoRegra{"AM", "2025", "01001", F}, CasoRegra{"AM", "2025", "0000", V},
                    CasoRegra{"MG", "2023", "051", V}, CasoRegra{"MG", "2023", "51", F},
                    CasoRegra{"MG", "2023", "0051", F}, CasoRegra{"MG", "2022", " ", ERRO},
                    CasoRegra{"MG", "2017", " ", V, false, true},
                    CasoRegra{"MG", "2017", "abc", V, false, true},
                    CasoRegra{"TO", "2022", "9015", V}, CasoRegra{"TO", "2022", "9021", F},
                    CasoRegra{"MS", "2023", "0", F}, CasoRegra{"MS", "2023", "  0000", V},
                    CasoRegra{"MS", "2023", "7350", V}, CasoRegra{"MS", "2023", "0000 ", ERRO}));

// Each band's first and last year against the years around it, for every state with rows.
INSTANTIATE_TEST_SUITE_P(
    YearBands, UseIdentifier,
    testing::Values(CasoRegra{"AM", "2024", "", V}, CasoRegra{"AM", "2025", "", ERRO},
                    CasoRegra{"AM", "2040", "9", V}, CasoRegra{"AM", "2040", "3", F},
                    CasoRegra{"BA", "2022", "", V}, CasoRegra{"BA", "2023", "", F},
                    CasoRegra{"BA", "2040", "9", V}, CasoRegra{"CE", "2018", "", V},
                    CasoRegra{"CE", "2019", "", F}, CasoRegra{"CE", "2040", "2", V},
                    CasoRegra{"CE", "2040", "9", F}, CasoRegra{"GO", "1990", "", F},
                    CasoRegra{"GO", "2040", "5", V}, CasoRegra{"GO", "2040", "6", F},
                    CasoRegra{"MA", "1990", "abc", V}, CasoRegra{"MA", "2019", " ", V},
                    CasoRegra{"MA", "2020", " ", ERRO}, CasoRegra{"MA", "2020", "1", F},
                    CasoRegra{"MA", "2021", "0", V}, CasoRegra{"MA", "2022", "0", F},
                    CasoRegra{"MA", "2022", "9", V}, CasoRegra{"MA", "2040", "9", V},
                    CasoRegra{"MG", "1990", "4", V}, CasoRegra{"MG", "2022", "", V},
                    CasoRegra{"MG", "2023", "", F}, CasoRegra{"MG", "2040", "1", V},
                    CasoRegra{"MS", "1990", "0", F}, CasoRegra{"MS", "2013", "0", F},
                    CasoRegra{"MS", "2014", "0", V}, CasoRegra{"MS", "2021", "", V},
                    CasoRegra{"MS", "2022", "", F}, CasoRegra{"MS", "2022", "5", V},
                    CasoRegra{"MS", "2023", "5", F}, CasoRegra{"MS", "2040", "2", V},
                    CasoRegra{"MT", "1990", "6", V}, CasoRegra{"MT", "2014", "6", V},
                    CasoRegra{"MT", "2015", "6", F}, CasoRegra{"MT", "2016", "6", V},
                    CasoRegra{"MT", "2021", "0", V}, CasoRegra{"MT", "2022", "0", F},
                    CasoRegra{"MT", "2040", "8", V}, CasoRegra{"PA", "1990", "0", V},
                    CasoRegra{"PA", "2040", "6", F}, CasoRegra{"PB", "2021", "", V},
                    CasoRegra{"PB", "2022", "", ERRO}, CasoRegra{"PB", "2040", "9", V},
                    CasoRegra{"PI", "1990", "1", F}, CasoRegra{"PI", "2018", "1", F},
                    CasoRegra{"PI", "2019", "1", V}, CasoRegra{"PI", "2019", "", ERRO},
                    CasoRegra{"PI", "2021", "9", F}, CasoRegra{"PI", "2022", "9", V},
                    CasoRegra{"PI", "2040", "9", V}, CasoRegra{"RN", "2018", "", V},
                    CasoRegra{"RN", "2019", "", ERRO}, CasoRegra{"RN", "2020", "", ERRO},
                    CasoRegra{"RN", "2021", "", V}, CasoRegra{"RN", "2022", "", F},
                    CasoRegra{"RN", "2040", "9", V}, CasoRegra{"RO", "2021", "", V},
                    CasoRegra{"RO", "2022", "", F}, CasoRegra{"RO", "2023", "ABCD", ERRO},
                    CasoRegra{"RO", "2024", "ABCD", V}, CasoRegra{"RO", "2040", "ABCDE", F},
                    CasoRegra{"RR", "2018", "", V}, CasoRegra{"RR", "2019", "", F},
                    CasoRegra{"RR", "2021", "9", F}, CasoRegra{"RR", "2022", "9", V},
                    CasoRegra{"RR", "2040", "9", V}, CasoRegra{"TO", "2021", "", V},
                    CasoRegra{"TO", "2022", "", ERRO}, CasoRegra{"TO", "2040", "9", V}));

// 1990 and 2040 stand for the open ends of the first and last band, so a new band must keep these
// rows true or change them. Some groups hold for a single year: RR accepts 917 in 2017 and 961 in
// 2021, but not in the years next to them. In CE the group 500 enters in 2022, while 704 is valid
// in 2023 and gone in 2024. A group must not be carried over from one state to another: 503
// becomes valid in MA, MS, PI and RR in 2025, but RN and TO still refuse it in 2040.
INSTANTIATE_TEST_SUITE_P(
    YearBands, Group,
    testing::Values(CasoRegra{"AM", "2024", "", V}, CasoRegra{"AM", "2025", "", F},
                    CasoRegra{"AM", "2040", "804", V}, CasoRegra{"BA", "1990", "500", F},
                    CasoRegra{"BA", "2022", "500", F}, CasoRegra{"BA", "2023", "500", V},
                    CasoRegra{"BA", "2023", "720", F}, CasoRegra{"BA", "2024", "720", V},
                    CasoRegra{"BA", "2024", "503", F}, CasoRegra{"BA", "2024", "545", F},
                    CasoRegra{"BA", "2025", "545", V}, CasoRegra{"BA", "2025", "722", F},
                    CasoRegra{"BA", "2026", "722", V}, CasoRegra{"BA", "2040", "503", V},
                    CasoRegra{"CE", "1990", "500", F}, CasoRegra{"CE", "2021", "500", F},
                    CasoRegra{"CE", "2022", "500", V}, CasoRegra{"CE", "2022", "604", F},
                    CasoRegra{"CE", "2023", "604", V}, CasoRegra{"CE", "2023", "711", F},
                    CasoRegra{"CE", "2023", "704", V}, CasoRegra{"CE", "2024", "704", F},
                    CasoRegra{"CE", "2024", "720", V}, CasoRegra{"CE", "2025", "720", F},
                    CasoRegra{"ES", "1990", "1", V}, CasoRegra{"ES", "2040", "3", F},
                    CasoRegra{"ES", "2040", "", F}, CasoRegra{"GO", "1990", "", V},
                    CasoRegra{"GO", "2040", "2", V}, CasoRegra{"GO", "2040", "3", F},
                    CasoRegra{"MA", "1990", "6", V}, CasoRegra{"MA", "2019", "0", V},
                    CasoRegra{"MA", "2020", "0", F}, CasoRegra{"MA", "2021", "2", V},
                    CasoRegra{"MA", "2022", "2", F}, CasoRegra{"MA", "2022", "719", V},
                    CasoRegra{"MA", "2022", "711", F}, CasoRegra{"MA", "2023", "711", V},
                    CasoRegra{"MA", "2024", "503", F}, CasoRegra{"MA", "2025", "503", V},
                    CasoRegra{"MA", "2040", "804", V}, CasoRegra{"MG", "1990", "32", V},
                    CasoRegra{"MG", "2022", "", V}, CasoRegra{"MG", "2023", "", F},
                    CasoRegra{"MG", "2023", "713", F}, CasoRegra{"MG", "2023", "500", V},
                    CasoRegra{"MG", "2024", "757", F}, CasoRegra{"MG", "2025", "757", V},
                    CasoRegra{"MG", "2024", "880", F}, CasoRegra{"MG", "2025", "880", V},
                    CasoRegra{"MG", "2040", "713", F}, CasoRegra{"MS", "1990", "94", V},
                    CasoRegra{"MS", "2013", "0", V}, CasoRegra{"MS", "2014", "0", F},
                    CasoRegra{"MS", "2022", "1", V}, CasoRegra{"MS", "2023", "1", F},
                    CasoRegra{"MS", "2023", "757", F}, CasoRegra{"MS", "2024", "757", V},
                    CasoRegra{"MS", "2024", "503", F}, CasoRegra{"MS", "2025", "503", V},
                    CasoRegra{"MS", "2040", " 804 ", V}, CasoRegra{"MT", "1990", "9", V},
                    CasoRegra{"MT", "2017", "9", V}, CasoRegra{"MT", "2018", "9", F},
                    CasoRegra{"MT", "2021", "2", F}, CasoRegra{"MT", "2022", "2", V},
                    CasoRegra{"MT", "2040", "3", F}, CasoRegra{"PA", "1990", "6", V},
                    CasoRegra{"PA", "2040", "4", F}, CasoRegra{"PB", "2017", "", V},
                    CasoRegra{"PB", "2018", "", F}, CasoRegra{"PB", "2021", "2", V},
                    CasoRegra{"PB", "2022", "2", F}, CasoRegra{"PB", "2023", "712", V},
                    CasoRegra{"PB", "2023", "720", F}, CasoRegra{"PB", "2024", "720", V},
                    CasoRegra{"PB", "2040", "720", V}, CasoRegra{"PI", "2013", "", V},
                    CasoRegra{"PI", "2014", "", F}, CasoRegra{"PI", "2017", "911", V},
                    CasoRegra{"PI", "2018", "911", F}, CasoRegra{"PI", "2018", "210", V},
                    CasoRegra{"PI", "2019", "210", F}, CasoRegra{"PI", "2019", "110", V},
                    CasoRegra{"PI", "2020", "110", F}, CasoRegra{"PI", "2020", "118", F},
                    CasoRegra{"PI", "2021", "118", V}, CasoRegra{"PI", "2021", "500", F},
                    CasoRegra{"PI", "2022", "500", V}, CasoRegra{"PI", "2022", "760", F},
                    CasoRegra{"PI", "2023", "760", V}, CasoRegra{"PI", "2024", "503", F},
                    CasoRegra{"PI", "2025", "503", V}, CasoRegra{"PI", "2025", "722", F},
                    CasoRegra{"PI", "2026", "722", V}, CasoRegra{"PI", "2040", "722", V},
                    CasoRegra{"RN", "2020", "abc", V}, CasoRegra{"RN", "2021", "abc", ERRO},
                    CasoRegra{"RN", "2021", "500", F}, CasoRegra{"RN", "2022", "502", F},
                    CasoRegra{"RN", "2023", "502", V}, CasoRegra{"RN", "2024", "503", F},
                    CasoRegra{"RN", "2024", "545", F}, CasoRegra{"RN", "2025", "545", V},
                    CasoRegra{"RN", "2040", "503", F}, CasoRegra{"RO", "2015", "4", V},
                    CasoRegra{"RO", "2016", "4", F}, CasoRegra{"RO", "2021", "3", V},
                    CasoRegra{"RO", "2022", "3", F}, CasoRegra{"RO", "2040", "9", V},
                    CasoRegra{"RR", "2013", "", V}, CasoRegra{"RR", "2014", "", F},
                    CasoRegra{"RR", "2013", "777", V, true},
                    CasoRegra{"RR", "2014", "777", V, true},
                    CasoRegra{"RR", "2040", "abc", V, true}, CasoRegra{"RR", "2016", "911", V},
                    CasoRegra{"RR", "2016", "917", F}, CasoRegra{"RR", "2017", "917", V},
                    CasoRegra{"RR", "2018", "917", F}, CasoRegra{"RR", "2018", "450", V},
                    CasoRegra{"RR", "2019", "450", F}, CasoRegra{"RR", "2020", "961", F},
                    CasoRegra{"RR", "2021", "961", V}, CasoRegra{"RR", "2022", "961", F},
                    CasoRegra{"RR", "2022", "711", F}, CasoRegra{"RR", "2023", "711", V},
                    CasoRegra{"RR", "2024", "503", F}, CasoRegra{"RR", "2025", "503", V},
                    CasoRegra{"RR", "2040", "804", V}, CasoRegra{"RS", "2022", "01", V},
                    CasoRegra{"RS", "2023", "01", F}, CasoRegra{"RS", "2040", "9", V},
                    CasoRegra{"SP", "1990", "97", V}, CasoRegra{"SP", "2017", "8", F},
                    CasoRegra{"SP", "2018", "8", V}, CasoRegra{"SP", "2020", "19", F},
                    CasoRegra{"SP", "2021", "19", V}, CasoRegra{"SP", "2040", "99", F},
                    CasoRegra{"TO", "2021", "", V}, CasoRegra{"TO", "2022", "", F},
                    CasoRegra{"TO", "2022", "604", F}, CasoRegra{"TO", "2023", "604", V},
                    CasoRegra{"TO", "2040", "503", F}));

// Lists can grow year by year: GO gains 80 in 2020, 83 in 2021, 33 in 2022 and 34 in 2023, each
// refused the year before. Codes can also come back: RO accepts 704 in 2023, refuses it in 2024
// and accepts it again in 2040. In MT, 3 is valid in 2015 alone and 13 in 2017 alone, seen against
// their neighbours. The written form changes too: MG takes 2 in 2022 and 002 in 2023. MA stops
// checking in 2023, so an empty code passes, and abc does in 2040.
INSTANTIATE_TEST_SUITE_P(
    YearBands, Code,
    testing::Values(CasoRegra{"AM", "2024", "", V}, CasoRegra{"AM", "2025", "", F},
                    CasoRegra{"AM", "2040", "5001", V}, CasoRegra{"BA", "1990", "96", V},
                    CasoRegra{"BA", "2019", "9", F}, CasoRegra{"BA", "2020", "9", V},
                    CasoRegra{"BA", "2040", "97", V}, CasoRegra{"ES", "1990", "1111", V},
                    CasoRegra{"ES", "2040", " 1111 ", V}, CasoRegra{"ES", "2040", "1123", F},
                    CasoRegra{"GO", "1990", "94", V}, CasoRegra{"GO", "2019", "80", F},
                    CasoRegra{"GO", "2020", "80", V}, CasoRegra{"GO", "2020", "83", F},
                    CasoRegra{"GO", "2021", "83", V}, CasoRegra{"GO", "2021", "33", F},
                    CasoRegra{"GO", "2022", "33", V}, CasoRegra{"GO", "2022", "34", F},
                    CasoRegra{"GO", "2023", "34", V}, CasoRegra{"GO", "2040", "98", V},
                    CasoRegra{"GO", "2023", "87", V}, CasoRegra{"GO", "2023", "88", F},
                    CasoRegra{"MA", "2017", "", V}, CasoRegra{"MA", "2018", "", F},
                    CasoRegra{"MA", "2018", "4", F}, CasoRegra{"MA", "2019", "4", V},
                    CasoRegra{"MA", "2019", "36", F}, CasoRegra{"MA", "2020", "36", V},
                    CasoRegra{"MA", "2021", "36", V}, CasoRegra{"MA", "2022", "36", F},
                    CasoRegra{"MA", "2022", "0", V}, CasoRegra{"MA", "2023", "", V},
                    CasoRegra{"MA", "2040", "abc", V}, CasoRegra{"MG", "1990", "2", V},
                    CasoRegra{"MG", "2022", "3", F}, CasoRegra{"MG", "2022", "2", V},
                    CasoRegra{"MG", "2023", "2", F}, CasoRegra{"MG", "2023", "002", V},
                    CasoRegra{"MG", "2023", "052", F}, CasoRegra{"MG", "2024", "052", V},
                    CasoRegra{"MG", "2040", "062", V}, CasoRegra{"MS", "1990", "505", V},
                    CasoRegra{"MS", "2013", "1", F}, CasoRegra{"MS", "2014", "1", V},
                    CasoRegra{"MS", "2018", "32", F}, CasoRegra{"MS", "2019", "32", V},
                    CasoRegra{"MS", "2019", "7", F}, CasoRegra{"MS", "2020", "7", V},
                    CasoRegra{"MS", "2020", "52", F}, CasoRegra{"MS", "2021", "52", V},
                    CasoRegra{"MS", "2022", "52", V}, CasoRegra{"MS", "2023", "52", F},
                    CasoRegra{"MS", "2024", "7350", V}, CasoRegra{"MS", "2025", "7350", F},
                    CasoRegra{"MS", "2024", "5001", F}, CasoRegra{"MS", "2025", "5001", V},
                    CasoRegra{"MS", "2040", "7407", V}, CasoRegra{"MT", "1990", "27", V},
                    CasoRegra{"MT", "2014", "3", F}, CasoRegra{"MT", "2015", "3", V},
                    CasoRegra{"MT", "2016", "3", F}, CasoRegra{"MT", "2016", "13", F},
                    CasoRegra{"MT", "2017", "13", V}, CasoRegra{"MT", "2018", "13", F},
                    CasoRegra{"MT", "2017", "46", F}, CasoRegra{"MT", "2018", "46", V},
                    CasoRegra{"MT", "2018", "37", F}, CasoRegra{"MT", "2019", "37", V},
                    CasoRegra{"MT", "2019", "33", F}, CasoRegra{"MT", "2020", "33", V},
                    CasoRegra{"MT", "2021", "72", V}, CasoRegra{"MT", "2022", "72", F},
                    CasoRegra{"MT", "2022", "662", V}, CasoRegra{"MT", "2022", "502", F},
                    CasoRegra{"MT", "2023", "502", V}, CasoRegra{"MT", "2023", "720", F},
                    CasoRegra{"MT", "2024", "720", V}, CasoRegra{"MT", "2024", "503", F},
                    CasoRegra{"MT", "2040", "503", F}, CasoRegra{"PA", "1990", "3", F},
                    CasoRegra{"PA", "2040", " 4 ", V}, CasoRegra{"PB", "2017", "abc", V},
                    CasoRegra{"PB", "2018", "abc", ERRO}, CasoRegra{"PB", "2019", "150", F},
                    CasoRegra{"PB", "2020", "150", V}, CasoRegra{"PB", "2020", "118", F},
                    CasoRegra{"PB", "2021", "118", V}, CasoRegra{"PB", "2021", "0", F},
                    CasoRegra{"PB", "2022", "0", V}, CasoRegra{"PB", "2022", "3210", F},
                    CasoRegra{"PB", "2023", "3210", V}, CasoRegra{"PB", "2040", "3220", V},
                    CasoRegra{"RN", "2020", "", F}, CasoRegra{"RN", "2020", " ", V},
                    CasoRegra{"RN", "2021", " ", V}, CasoRegra{"RN", "2022", " ", ERRO},
                    CasoRegra{"RN", "2022", "1123", F}, CasoRegra{"RN", "2022", "1121", V},
                    CasoRegra{"RN", "2022", "3210", F}, CasoRegra{"RN", "2023", "3210", V},
                    CasoRegra{"RN", "2024", "5001", F}, CasoRegra{"RN", "2025", "5001", V},
                    CasoRegra{"RN", "2040", "0", V}, CasoRegra{"RO", "2015", "0", F},
                    CasoRegra{"RO", "2016", "0", V}, CasoRegra{"RO", "2016", "23", F},
                    CasoRegra{"RO", "2017", "23", V}, CasoRegra{"RO", "2017", "46", V},
                    CasoRegra{"RO", "2018", "46", F}, CasoRegra{"RO", "2019", "7", F},
                    CasoRegra{"RO", "2019", "29", F}, CasoRegra{"RO", "2020", "29", V},
                    CasoRegra{"RO", "2021", "33", V}, CasoRegra{"RO", "2022", "33", F},
                    CasoRegra{"RO", "2022", "502", F}, CasoRegra{"RO", "2023", "502", V},
                    CasoRegra{"RO", "2023", "704", V}, CasoRegra{"RO", "2024", "704", F},
                    CasoRegra{"RO", "2024", "503", F}, CasoRegra{"RO", "2025", "503", V},
                    CasoRegra{"RO", "2040", "704", V}, CasoRegra{"RR", "2021", "", V},
                    CasoRegra{"RR", "2022", "", F}, CasoRegra{"RR", "2022", "01111", V},
                    CasoRegra{"RR", "2023", "01111", F}, CasoRegra{"RR", "2024", "5001", F},
                    CasoRegra{"RR", "2025", "5001", V}, CasoRegra{"RR", "2040", " 0000", V},
                    CasoRegra{"RS", "2022", "abc", V}, CasoRegra{"RS", "2023", "abc", F},
                    CasoRegra{"RS", "2023", "0500", V}, CasoRegra{"RS", "2023", "0720", F},
                    CasoRegra{"RS", "2024", "0720", V}, CasoRegra{"RS", "2025", "0720", F},
                    CasoRegra{"RS", "2025", "1720", V}, CasoRegra{"RS", "2040", "9899", V},
                    CasoRegra{"TO", "2021", "", V}, CasoRegra{"TO", "2022", "", F},
                    CasoRegra{"TO", "2022", "9020", V}, CasoRegra{"TO", "2040", "9021", F}));

// What the conversion accepts: leading blanks, a sign, the 32-bit range; a trailing blank only
// where the state trims.
INSTANTIATE_TEST_SUITE_P(
    Conversion, UseIdentifier,
    testing::Values(CasoRegra{"PA", "2024", "+1", V}, CasoRegra{"PA", "2024", " 1", V},
                    CasoRegra{"PA", "2024", "1 ", ERRO}, CasoRegra{"PA", "2024", "\t1", V},
                    CasoRegra{"PA", "2024", "+", ERRO}, CasoRegra{"PA", "2024", "- 1", ERRO},
                    CasoRegra{"PA", "2024", "--1", ERRO}, CasoRegra{"PA", "2024", "1a", ERRO},
                    CasoRegra{"PA", "2024", "$1", ERRO}, CasoRegra{"PA", "2024", "2147483647", F},
                    CasoRegra{"PA", "2024", "2147483648", ERRO},
                    CasoRegra{"PA", "2024", "-2147483648", F},
                    CasoRegra{"PA", "2024", "-2147483649", ERRO},
                    CasoRegra{"PA", "2024", "0000000005", V}, CasoRegra{"MS", "2021", "", V},
                    CasoRegra{"MS", "2021", "   ", V}, CasoRegra{"MS", "2021", "5 ", V},
                    CasoRegra{"MS", "2021", "+5", V}, CasoRegra{"MS", "2021", "-1", F},
                    CasoRegra{"MS", "2021", "2147483648", ERRO},
                    CasoRegra{"MS", "2021", "abc", ERRO}));

} // namespace
