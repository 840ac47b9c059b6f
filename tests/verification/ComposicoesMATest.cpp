/*
 * Checks the MA composition lists by year, the validator that pads the four parts of a composition
 * and looks them up, and the text that prints a list in lines of five. Composicoes takes the state
 * as an argument of its own, while Composicao_valida and Composicao_valida_string take it from the
 * context. The year picks the list and the width of the last part.
 */
#include "RegrasCasos.h"

#include "verification/ComposicoesMA.h"

namespace {

using namespace composicoesma;

regras::Contexto contexto(const char* uf, const char* ano)
{
    return {QString::fromUtf8(uf), QString::fromUtf8(ano), false, [] {
                ADD_FAILURE() << "entity asked";
                return false;
            }};
}

struct CasoLista
{
    const char* ano;
    qsizetype tamanho;
    const char* primeira;
    const char* ultima;
};

void PrintTo(const CasoLista& c, std::ostream* os)
{
    *os << "MA " << c.ano;
}

class MaLists : public testing::TestWithParam<CasoLista>
{
};

// The list must equal its own sorted copy without duplicates, so it is strictly ascending. The
// ASSERT has to come before the first dereference of the optional.
TEST_P(MaLists, CountAndAscendingOrder)
{
    const CasoLista& c = GetParam();
    const std::optional<QStringList> lista = Composicoes("MA", contexto("SP", c.ano));
    ASSERT_TRUE(lista.has_value());
    EXPECT_EQ(lista->size(), c.tamanho);
    EXPECT_EQ(lista->front(), c.primeira);
    EXPECT_EQ(lista->back(), c.ultima);
    QStringList ordenada = *lista;
    ordenada.sort();
    ordenada.removeDuplicates();
    EXPECT_EQ(ordenada, *lista);
}

INSTANTIATE_TEST_SUITE_P(
    Years, MaLists,
    testing::Values(CasoLista{"2018", 56, "0.1.00.000000", "0.2.93.000000"},
                    CasoLista{"2019", 57, "0.1.00.000000", "0.2.93.000000"},
                    CasoLista{"2020", 73, "0.1.00.100000000", "0.2.93.293000000"},
                    CasoLista{"2031", 73, "0.1.00.100000000", "0.2.93.293000000"}));

// The argument decides the state, not the context, and it is compared with case. It is also
// checked before the year: SP with year abc gives no list, while MA with 20x9 throws.
TEST(MaCompositions, NoListOutsideMAOrBefore2018)
{
    EXPECT_FALSE(Composicoes("SP", contexto("MA", "abc")).has_value());
    EXPECT_FALSE(Composicoes("ma", contexto("MA", "2019")).has_value());
    EXPECT_FALSE(Composicoes("MA", contexto("MA", "2017")).has_value());
    EXPECT_THROW(Composicoes("MA", contexto("SP", "20x9")), text::ConversionError);
    // The lists of 2018 and 2019 differ in content, not just in size: 0.1.14.000008 is valid in
    // 2018, as a row further down shows, and absent here.
    const QStringList l2019 = *Composicoes("MA", contexto("MA", "2019"));
    EXPECT_TRUE(l2019.contains("0.1.35.000099"));
    EXPECT_TRUE(l2019.contains("0.1.14.000002"));
    EXPECT_FALSE(l2019.contains("0.1.14.000008"));
}

// The validator changes the parts through references, so a row holds them both before and after
// the call.
struct CasoComposicao
{
    const char* uf;
    const char* ano;
    const char* partes[4];
    Veredito esperado;
    const char* depois[4];
};

void PrintTo(const CasoComposicao& c, std::ostream* os)
{
    *os << c.uf << " " << c.ano << " " << c.partes[0] << "." << c.partes[1] << "." << c.partes[2]
        << "." << c.partes[3];
}

class MaComposition : public testing::TestWithParam<CasoComposicao>
{
};

TEST_P(MaComposition, VerdictAndPaddedParts)
{
    const CasoComposicao& c = GetParam();
    QString p[4] = {c.partes[0], c.partes[1], c.partes[2], c.partes[3]};
    EXPECT_EQ(vereditoDe(
                  [&] { return Composicao_valida(contexto(c.uf, c.ano), p[0], p[1], p[2], p[3]); }),
              c.esperado);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p[i], c.depois[i]) << "part " << i;
}

// The third part is padded to two digits and the last to six, or to nine in 2020, so 000001
// becomes 000000001 there. An empty first part becomes 0. In 2017 and 2021 nothing is padded or
// refused, although 2021 is not before the first list. A year that does not convert fails before
// the parts are touched.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, MaComposition,
    testing::Values(
        CasoComposicao{"MA", "2019", {"0", "1", "5", "16"}, V, {"0", "1", "05", "000016"}},
        CasoComposicao{"MA", "2018", {"0", "1", "14", "1"}, F, {"0", "1", "14", "000001"}},
        CasoComposicao{"MA", "2018", {"", "1", "14", "8"}, V, {"0", "1", "14", "000008"}},
        CasoComposicao{
            "MA", "2020", {"0", "1", "14", "114000001"}, V, {"0", "1", "14", "114000001"}},
        CasoComposicao{"MA", "2020", {"0", "1", "14", "1"}, F, {"0", "1", "14", "000000001"}},
        CasoComposicao{"MA", "2020", {"0", "1", "14", "000001"}, F, {"0", "1", "14", "000000001"}},
        // A longer part is not shortened.
        CasoComposicao{"MA", "2019", {"00", "1", "05", "16"}, F, {"00", "1", "05", "000016"}},
        CasoComposicao{"MA", "2021", {"x", "y", "z", "w"}, V, {"x", "y", "z", "w"}},
        CasoComposicao{"MA", "2017", {"x", "y", "z", "w"}, V, {"x", "y", "z", "w"}},
        CasoComposicao{"SP", "abc", {"x", "y", "z", "w"}, V, {"x", "y", "z", "w"}},
        CasoComposicao{"MA", "abc", {"0", "1", "5", "16"}, ERRO, {"0", "1", "5", "16"}}));

// Breaks follow the entries examined, not those printed, so the four matches come out as two lines
// of two with a break in front of the first.
TEST(MaCompositionText, FilteredEntriesBreakAfterFiveExamined)
{
    EXPECT_EQ(Composicao_valida_string(contexto("MA", "2018"), "000054"),
              "\r0.1.22.000054  0.1.23.000054  \r0.1.24.000054  0.1.25.000054  ");
}

TEST(MaCompositionText, WholeListInLinesOfFive)
{
    const QString texto = Composicao_valida_string(contexto("MA", "2018"), "");
    EXPECT_TRUE(texto.startsWith("0.1.00.000000  0.1.01.000000  "));
    EXPECT_TRUE(texto.endsWith("0.2.93.000000  "));
    const QStringList linhas = texto.split('\r');
    ASSERT_EQ(linhas.size(), 12); // 56 in lines of five
    // Two blanks follow each entry, so counting them counts entries: eleven lines of five and a
    // last one with a single entry make 56.
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i)
        EXPECT_EQ(linhas[i].count("  "), 5) << linhas[i].toStdString();
    EXPECT_EQ(linhas.back().count("  "), 1);
}

TEST(MaCompositionText, EmptyOutsideMA)
{
    EXPECT_EQ(Composicao_valida_string(contexto("SP", "2018"), ""), "");
    EXPECT_EQ(Composicao_valida_string(contexto("MA", "2016"), ""), "");
}

} // namespace
