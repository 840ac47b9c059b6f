/*
 * Compares the area and subarea lists that two oca functions return with fixed expectations. Each
 * case struct carries the arguments and the expected list, and its suite's single test body
 * compares whole QStringLists, so order and exact text count as well as membership.
 */
#include "verification/AreasOCA.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using oca::CarregaComboarea_OCA;
using oca::CarregaComboSubArea_OCA;

struct CasoArea
{
    const char* funcao;
    const char* subfuncao;
    // "V" asks for bare codes and "D" for code and description; "d" or an empty text is expected
    // to give an empty list.
    const char* tp;
    QStringList esperado;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoArea. The brackets make blanks in an argument visible in a failure.
void PrintTo(const CasoArea& c, std::ostream* os)
{
    *os << "[" << c.funcao << "] [" << c.subfuncao << "] [" << c.tp << "]";
}

class Areas : public testing::TestWithParam<CasoArea>
{
};

TEST_P(Areas, ListInOrder)
{
    const CasoArea& c = GetParam();
    // The last argument must make no difference for these cases, so both values are tried.
    EXPECT_EQ(CarregaComboarea_OCA(c.funcao, c.subfuncao, c.tp, true), c.esperado);
    EXPECT_EQ(CarregaComboarea_OCA(c.funcao, c.subfuncao, c.tp, false), c.esperado);
}

// Arguments match as written: "12" with "361" gives three areas, with " 361" none. Subfunction 243
// gives 3.2 to 3.4 under "08" but 2.1 under "12".
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Areas,
    testing::Values(
        CasoArea{"12", "361", "V", {"2.2", "2.8", "2.9"}},
        CasoArea{
            "08",
            "243",
            "D",
            {"3.2 - Exploração Sexual", "3.3 - Trabalho Infantil", "3.4 - Assistência Social"}},
        CasoArea{"10",
                 "302",
                 "D",
                 {"1.1 - Combate à Mortalidade na Infância e Materna", "1.2 - Promoção da Saúde",
                  "1.3 - Desnutrição", "1.7 - Combate a Doenças e Agravos"}},
        CasoArea{"04", "999", "D", {"1.10 - Atividades Administrativas"}},
        CasoArea{"4", "001", "V", {}}, CasoArea{"27", "   ", "V", {}},
        CasoArea{"27", "999", "V", {"2.12"}}, CasoArea{"27", "", "D", {}},
        CasoArea{"", "361", "V", {}}, CasoArea{"12", "361", "d", {}}, CasoArea{"12", "361", "", {}},
        CasoArea{"12", " 361", "V", {}}, CasoArea{"14", "571", "V", {"3.6"}},
        CasoArea{"08", "571", "D", {"3.6 - Pesquisas"}}, CasoArea{"12", "243", "V", {"2.1"}},
        CasoArea{"17", "512", "D", {"1.4 - Saneamento"}},
        CasoArea{"10", "304", "V", {"1.8", "1.9"}}));

struct CasoSubArea
{
    const char* area;
    const char* tp;
    QStringList esperado;
};

void PrintTo(const CasoSubArea& c, std::ostream* os)
{
    *os << "[" << c.area << "] [" << c.tp << "]";
}

class SubAreas : public testing::TestWithParam<CasoSubArea>
{
};

TEST_P(SubAreas, ListInOrder)
{
    const CasoSubArea& c = GetParam();
    EXPECT_EQ(CarregaComboSubArea_OCA(c.area, c.tp, false), c.esperado);
}

// "1.4" has four subareas, but "1.4 " with its trailing space must find none.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SubAreas,
    testing::Values(CasoSubArea{"1.4", "V", {"1.4.1", "1.4.2", "1.4.3", "1.4.4"}},
                    CasoSubArea{"1.10", "V", {}}, CasoSubArea{"", "V", {}},
                    CasoSubArea{"1.4 ", "V", {}},
                    CasoSubArea{"2.2", "D", {"2.2.1 - Ensino Fundamental", "2.2.2 - FUNDEF"}},
                    CasoSubArea{"3.1",
                                "D",
                                {"3.1.1 - Defesa dos Direitos das Crianças e Adolescentes",
                                 "3.1.2 - Criança/Adolescente em Conflito com a Lei",
                                 "3.1.3 - Conselhos Tutelares"}},
                    CasoSubArea{"3.4", "v", {}},
                    CasoSubArea{"3.3", "V", {"3.3.1", "3.3.2", "3.3.3"}},
                    CasoSubArea{"2.1", "V", {"2.1.1", "2.1.2"}}));

} // namespace
