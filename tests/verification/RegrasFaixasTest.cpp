/*
 * Tests the text notation in which the rules write their sets of codes, then uses it to check the
 * real tables. expande turns a text into a sorted Conjunto, resolving names such as S2023 by
 * itself and others from a table passed in. The later tests expand the detail and subfunction
 * lists and compare their sizes, their digit counts and, for the shared sets, their members with
 * the fonte STN rules.
 */
#include "verification/RegrasFaixas.h"
#include "verification/RegrasDetalheFonte.h"
#include "verification/RegrasFonteSTN.h"
#include "verification/RegrasFuncaoSubfuncao.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace {

using faixas::Conjunto;
using faixas::expande;

std::vector<std::int64_t> valores(std::string_view expressao)
{
    // Returning by value copies the numbers before the temporary Conjunto is destroyed.
    return expande(expressao).valores();
}

TEST(RangeNotation, ExpandsRangesGroupsAndNamedSets)
{
    EXPECT_EQ(valores("0-5, 9"), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 9}));
    // The bar joins digits, taking each combination: 1, 540 and 0000 give 15400000, and 2 x 3 x 2
    // choices give twelve codes.
    EXPECT_EQ(
        valores("{1, 2}|{540-542}|{0000, 1070}"),
        (std::vector<std::int64_t>{15400000, 15401070, 15410000, 15411070, 15420000, 15421070,
                                   25400000, 25401070, 25410000, 25411070, 25420000, 25421070}));
    EXPECT_EQ(valores("1|{01, 02}|000001; 2|00|000000"),
              (std::vector<std::int64_t>{101000001, 102000001, 200000000}));
    // The groups keep their leading zeros as digit places.
    EXPECT_EQ(valores("{2-3, 10}|000"), (std::vector<std::int64_t>{2000, 3000, 10000}));
    // plus and minus apply from left to right, so the minus also acts on what plus has just added.
    EXPECT_EQ(valores("{0} plus K2023 minus {1001-1002, 1111-3110}"),
              (std::vector<std::int64_t>{0, 1070, 3120, 3210, 3220}));
    EXPECT_EQ(valores("S2024 minus {503}"), valores("S2023 plus 720-721"));
    EXPECT_EQ(valores("1-3 minus 2 plus 7"), (std::vector<std::int64_t>{1, 3, 7}));
    // The name holds a hyphen and must not be read as a range. The plus applies to the finished
    // product, so 5 stays a plain 5 and gets no prefix.
    const faixas::Nomeado nomes[] = {{"AB-1", 2, "10-11"}};
    EXPECT_EQ(expande("{1, 9}|AB-1 plus 5", nomes).valores(),
              (std::vector<std::int64_t>{5, 110, 111, 910, 911}));
    EXPECT_EQ(valores("{1, 2, 9}|S2025").size(), 3 * expande("S2025").tamanho());
    EXPECT_TRUE(expande("100000000000000000").contem(100000000000000000));
}

TEST(RangeNotation, RefusesATableTextOutsideTheNotation)
{
    // "1|{1, 22}" is refused because a group after the first needs one fixed width, and
    // "0-99999999" although it is well formed as a range.
    for (const char* errado : {"", "1-", "5-1", "1,, 2", "{1, 2", "1|{1, 22}", "X2022", "1 plus",
                               "1; a", "plus 1", "1 2", "0-99999999"}) {
        SCOPED_TRACE(errado);
        EXPECT_THROW(expande(errado), std::logic_error);
    }
}

struct Tamanho
{
    const char* nome;
    std::size_t membros;
};

// Every composite list and shared set has as many codes as its published count.
TEST(RangeNotation, EachListHasItsPublishedCount)
{
    const Tamanho tamanhos[] = {
        {"S2022", 79},  {"S2023", 86},  {"S2024", 89},  {"S2025", 93},  {"S2026", 94},
        {"K2022", 25},  {"K2023", 27},  {"K2024", 35},  {"K2025", 39},  {"SF", 115},
        {"CE-19", 62},  {"CE-20", 120}, {"CE-22", 179}, {"CE-23", 204}, {"CE-24", 208},
        {"MA-20", 74},  {"MA-21", 120}, {"PA-19", 198}, {"PA-20", 150}, {"PA-21", 186},
        {"PA-22", 189}, {"PA-23", 216}, {"PA-24", 218}, {"PA-25", 260}, {"PE-21", 73},
        {"PE-22", 222}, {"PE-23", 285}, {"PE-24", 291}, {"SE-20", 194}, {"SE-22", 297},
        {"SE-23", 333},
    };
    std::vector<faixas::Nomeado> nomes;
    // Lists from both tables go into one vector, so each name below can be looked up in the same
    // place.
    for (auto tabela : {fonterecurso::listasDeDetalhe(), funcional::listasDeSubfuncao()})
        nomes.insert(nomes.end(), tabela.begin(), tabela.end());
    for (const Tamanho& t : tamanhos) {
        SCOPED_TRACE(t.nome);
        EXPECT_EQ(expande(t.nome, nomes).tamanho(), t.membros);
    }
}

// The numbers of a detail list have the digits of its layout (0 aside).
TEST(RangeNotation, DetailListsHaveTheDigitsOfTheirLayout)
{
    for (const faixas::Nomeado& lista : fonterecurso::listasDeDetalhe()) {
        SCOPED_TRACE(std::string(lista.nome));
        std::set<std::size_t> digitos;
        const Conjunto conjunto = expande(lista.nome, fonterecurso::listasDeDetalhe());
        // std::to_string writes no leading zeros, so 0 would count as one digit and is left out.
        for (std::int64_t n : conjunto.valores())
            if (n != 0)
                digitos.insert(std::to_string(n).size());
        // A width of 0 sets no layout to check; such a list still has to expand without throwing.
        if (lista.largura > 0) {
            EXPECT_EQ(digitos, std::set<std::size_t>{std::size_t(lista.largura)});
        }
    }
}

// The shared sets are the three-digit parts and the complements that the fonte STN rules
// accept in the same year.
TEST(RangeNotation, SharedSetsAgreeWithTheFonteStnTables)
{
    for (int ano = 2022; ano <= 2026; ++ano) {
        SCOPED_TRACE(ano);
        std::set<std::int64_t> partes;
        // Keeps the last three digits: 1500 and 2500 both give 500, and the set merges them.
        for (int codigo : fontestn::numerosValidos(ano))
            partes.insert(codigo % 1000);
        const Conjunto s = expande("S" + std::to_string(ano));
        EXPECT_EQ(std::set<std::int64_t>(s.valores().begin(), s.valores().end()), partes);
        // K sets are compared up to 2025 only, the last year with a K entry among the counts
        // above.
        if (ano <= 2025) {
            const Conjunto k = expande("K" + std::to_string(ano));
            const std::set<int> complementos = fontestn::complementosValidos(ano);
            EXPECT_EQ(std::set<std::int64_t>(k.valores().begin(), k.valores().end()),
                      std::set<std::int64_t>(complementos.begin(), complementos.end()));
        }
    }
}

} // namespace
