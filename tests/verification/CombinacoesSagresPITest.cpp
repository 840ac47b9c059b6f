/*
 * Runs tables of edge cases through the two PI validators, one for a group with its complement and
 * one for a group with its application code. Each row gives a year, the codes and the expected
 * verdict; the test calls the validator through vereditoDe, which reduces the outcome to V, F or
 * ERRO, and then compares the message. That message is rebuilt from the fixed pieces below, the
 * code under test and the row's list, so wording and spacing count as much as the verdict.
 */
#include "RegrasCasos.h"

#include "verification/CombinacoesSagresPI.h"

namespace {

using namespace sagrespi;

// The pieces share the quotation marks: this one ends by opening the quote and kMeioCompl starts
// by closing it, so the code goes between them with nothing added. Complement 9999 in 2020 gives:
// fonte "9999" seriam apenas as Fontes "410,420".
const QString kLeadCompl = QStringLiteral("Conforme tabela auxiliar do SAGRES as possíveis "
                                          "combinações corretas para o complemento de fonte \"");
const QString kMeioCompl = QStringLiteral("\" seriam apenas as Fontes ");
const QString kLeadVin = QStringLiteral("Conforme tabela auxiliar do SAGRES as possíveis "
                                        "combinações corretas para a Fonte \"");
const QString kMeioVin = QStringLiteral("\" seriam apenas os grupos de código de aplicação ");

// The PI rules apply whatever the entity's state.
regras::Contexto contexto(const char* ano)
{
    // The callback records a failure when it is called, so a row fails if the validator asks about
    // the entity, even when the verdict is right.
    return {QStringLiteral("SP"), QString::fromUtf8(ano), false, [] {
                ADD_FAILURE() << "entity asked";
                return false;
            }};
}

struct CasoCompl
{
    const char* ano;
    const char* fongrupo;
    const char* fonro;
    const char* tipo;
    // A row with F may leave the list empty; the message must then end right after the middle
    // piece.
    Veredito esperado;
    // The list text of a rejection (the message is the lead, FONRO and this).
    const char* lista = "";
};

void PrintTo(const CasoCompl& c, std::ostream* os)
{
    *os << c.ano << " grupo [" << c.fongrupo << "] complemento [" << c.fonro << "] tipo [" << c.tipo
        << "]";
}

class ComplementCombination : public testing::TestWithParam<CasoCompl>
{
};

TEST_P(ComplementCombination, VerdictAndMessage)
{
    const CasoCompl& c = GetParam();
    // Starts with text so that an accepted or failing call proves that it cleared the message.
    QString msg = QStringLiteral("antes");
    const Veredito v = vereditoDe([&] {
        return VALIDA_COMPL_FONTE_SAGRES_PI(contexto(c.ano), c.fongrupo, c.fonro, msg, c.tipo);
    });
    EXPECT_EQ(v, c.esperado);
    if (v == F)
        EXPECT_EQ(msg, kLeadCompl + c.fonro + kMeioCompl + QString::fromUtf8(c.lista));
    else
        EXPECT_EQ(msg, "");
}

// A blank or zero complement is accepted before the group is converted: abc with 0 gives V in
// 2020, while abc with 3111 gives ERRO in 2021. In 2025, complement 3101 with group 500 is refused
// for type 8, also with blanks around it, and accepted for 7. Lists differ between years even in
// spacing, as in 659,660 for 2024 and 659, 660 for 2030, so one year's text can't stand in for
// another's.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ComplementCombination,
    testing::Values(
        CasoCompl{"2020", "001", "1111", "", V},
        CasoCompl{"2020", "410", "9999", "", F, R"("410,420")"},
        CasoCompl{"2020", "411", "9999", "", V}, CasoCompl{"2020", "abc", "", "", V},
        CasoCompl{"2020", "abc", "   ", "", V}, CasoCompl{"2020", "abc", "0", "", V},
        CasoCompl{"2020", "1", "1112", "", F, ""}, CasoCompl{"2020", "214", "2100", "", F, ""},
        CasoCompl{"2021", "214", "2100", "", V},
        CasoCompl{"2021", "216", "2100", "", F, R"("214, 215")"},
        CasoCompl{"2021", "abc", "3111", "", ERRO}, CasoCompl{"2021", "1", "x", "", ERRO},
        CasoCompl{"2022", "800", "9999", "", F, R"("800 e 801")"},
        CasoCompl{"2022", "604", "3111", "", V},
        CasoCompl{"2022", "605", "3111", "", F, R"("600, 601, 602, 603, 631 ou 659")"},
        CasoCompl{
            "2022", "1", "3120", "", F,
            R"("569, 570, 599, 600, 601, 602, 603, 631, 659,660, 665, 669, 700, 749, 799, 899")"},
        CasoCompl{"2023", "600", "3111", "", F, ""}, CasoCompl{"2023", "abc", "9999", "", V},
        CasoCompl{"2023", "705", "9120", "", F, R"("704")"},
        CasoCompl{"2024", "705", "9120", "", V},
        CasoCompl{
            "2024", "1", "3120", "", F,
            R"("569, 570, 599, 600, 601, 602, 603, 604, 631, 659,660, 665, 669, 700, 749, 799, 899")"},
        CasoCompl{"2024", "800", "1111", "", V},
        CasoCompl{"2024", "801", "1111", "", F, R"("500, 501, 749, 755, 756, 799, 800, 899")"},
        CasoCompl{"2025", "500", "3101", "8", F,
                  R"(Todas as fontes, exceto: "500, 501, 749, 755, 756, 799, 899")"},
        CasoCompl{"2025", "500", "3101", "7", V},
        CasoCompl{"2025", "500", "3101", " 8 ", F,
                  R"(Todas as fontes, exceto: "500, 501, 749, 755, 756, 799, 899")"},
        CasoCompl{"2025", "800", "3202", "", ERRO}, CasoCompl{"2025", "500", "3101", "x", ERRO},
        CasoCompl{"2025", "801", "3130", "3", F, R"(Todas as fontes, exceto: "800, 801")"},
        // TIPO_ENTIDADE is read only by the rows that name it.
        CasoCompl{"2025", "544", "7005", "x", V},
        CasoCompl{"2025", "1", "3221", "x", F,
                  R"("571, 576, 599, 621, 632, 659, 661, 665, 669, 701, 749, 799, 899")"},
        CasoCompl{"2024", "571", "3221", "", F, ""}, CasoCompl{"2030", "502", "5001", "", V},
        CasoCompl{
            "2030", "1", "3120", "", F,
            R"("569, 570, 599, 600, 601, 602, 603, 604, 631, 659, 660, 665, 669, 700, 749, 799, 899")"},
        // Years without a table accept every pair.
        CasoCompl{"2019", "abc", "xyz", "", V}, CasoCompl{"abc", "1", "1111", "", ERRO}));

struct CasoVin
{
    const char* ano;
    const char* fongrupo;
    const char* vingrupo;
    Veredito esperado;
    const char* lista = "";
};

void PrintTo(const CasoVin& c, std::ostream* os)
{
    *os << c.ano << " grupo [" << c.fongrupo << "] aplicação [" << c.vingrupo << "]";
}

class ApplicationCombination : public testing::TestWithParam<CasoVin>
{
};

TEST_P(ApplicationCombination, VerdictAndMessage)
{
    const CasoVin& c = GetParam();
    QString msg = QStringLiteral("antes");
    const Veredito v = vereditoDe(
        [&] { return VALIDA_VINGRUPO_SAGRES_PI(contexto(c.ano), c.fongrupo, c.vingrupo, msg); });
    EXPECT_EQ(v, c.esperado);
    if (v == F)
        EXPECT_EQ(msg, kLeadVin + c.fongrupo + kMeioVin + QString::fromUtf8(c.lista));
    else
        EXPECT_EQ(msg, "");
}

// Codes compare as numbers: group 970 accepts 0 in 2018 although its list shows 000. Pairs of
// years mark where a rule changes: group 500 accepts 1501 in 2022 and refuses it in 2023, and
// group 804 accepts 1 in 2024 and refuses it in 2025. Group 860 passes with abc in 2023 because
// its application code is not converted, whereas group 500 with x gives ERRO.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ApplicationCombination,
    testing::Values(CasoVin{"2023", "860", "abc", V},
                    CasoVin{"2023", "500", "121", F, R"("120, 150, 200, 215, 220, 300, 315, 999")"},
                    CasoVin{"2022", "500", "1501", V},
                    CasoVin{"2023", "500", "1501", F,
                            R"("120, 150, 200, 215, 220, 300, 315, 999")"},
                    CasoVin{"2022", "500", "1", F, R"("120, 1501, 200, 215, 220, 300, 315,999")"},
                    CasoVin{"2017", "908", "230", F, R"("200,210,220")"},
                    CasoVin{"2017", "8", "230", V}, CasoVin{"2010", "1", "500", V},
                    CasoVin{"2023", "abc", "999", ERRO}, CasoVin{"2023", "500", "x", ERRO},
                    CasoVin{"2018", "970", "0", V}, CasoVin{"2018", "970", "1", F, R"("000")"},
                    CasoVin{"2018", "110", "1", F, R"("230, 240, 270 , 280")"},
                    CasoVin{"2019", "90", "1", F,
                            R"("100, 110, 115, 120, 135, 140, 150, 160, 170, 210,  310, 400")"},
                    CasoVin{"2020", "90", "1", F,
                            R"("100, 110, 115, 120, 135, 140, 150, 160, 170, 210, 310, 400")"},
                    CasoVin{"2021", "1", "345", V}, CasoVin{"2020", "118", "230", V},
                    CasoVin{"2021", "118", "231", F, R"("230, 270")"},
                    CasoVin{"2020", "990", "116", F, R"("115,120")"},
                    CasoVin{"2019", "990", "116", V}, CasoVin{"2023", "722", "1", V},
                    CasoVin{"2026", "722", "1", F, R"("999")"}, CasoVin{"2024", "804", "1", V},
                    CasoVin{"2025", "804", "1", F, R"("999")"}, CasoVin{"2025", "503", "999", V},
                    CasoVin{"2024", "503", "1", V}, CasoVin{"2023", "718", "999", V},
                    // Groups the year does not list are accepted.
                    CasoVin{"2023", "0", "1", V}, CasoVin{"2019", "500", "1", V}));

// The blank check comes before the year is converted: with year abc the call must return false,
// not throw. The message quotes the group as received, leading blank included.
TEST(ApplicationCombinationBlank, EmptyApplicationGroupIsRejectedInEveryYear)
{
    for (const char* ano : {"2010", "2018", "2023", "2031", "abc"}) {
        for (const char* vin : {"", "   "}) {
            QString msg;
            EXPECT_FALSE(VALIDA_VINGRUPO_SAGRES_PI(contexto(ano), " 500", vin, msg)) << ano;
            EXPECT_EQ(msg, "Fonte de recurso \" 500\" inválido para o SAGRES!");
        }
    }
}

// Pins the exception type, which the ERRO rows leave to vereditoDe, and that the message is
// already empty when the exception leaves the validator.
TEST(ComplementCombinationMessage, ClearedBeforeAConversionFailure)
{
    QString msg = QStringLiteral("antes");
    EXPECT_THROW(VALIDA_COMPL_FONTE_SAGRES_PI(contexto("2025"), "1", "3101", msg, "x"),
                 text::ConversionError);
    EXPECT_EQ(msg, "");
    // Filled again because the first call left it empty, which would hide a second validator that
    // does not clear it.
    msg = QStringLiteral("antes");
    EXPECT_THROW(VALIDA_VINGRUPO_SAGRES_PI(contexto("2023"), "x", "1", msg), text::ConversionError);
    EXPECT_EQ(msg, "");
}

} // namespace
