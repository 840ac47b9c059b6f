/*
 * Decides by table lookup whether a group may go with a source complement, and whether an
 * application group may go with a group. The two constant tables hold their numbers as text; each
 * is expanded into number sets on first use and kept for the rest of the run. A check reads the
 * exercise, turns the key into a number and walks the rows in table order, and the first row that
 * covers it gives the verdict and the wording of a rejection. When no row covers the key the two
 * checks differ: the complement check rejects, the application check accepts.
 */
#include "verification/CombinacoesSagresPI.h"

#include "verification/RegrasFaixas.h"

#include <QLatin1Char>

#include <span>
#include <string_view>
#include <vector>

namespace sagrespi {
namespace {

using regras::ate;
using regras::desde;
using regras::em;
using regras::entre;

enum class Aceita {
    // Every value, without reading it.
    Todos,
    // The values of the row's set.
    Em,
    // Every value but those of the row's set.
    ForaDe,
};

// Which kinds of entity a row covers.
enum class Tipo { Qualquer, Oito, OutroQueOito };

// One row: in the years `anos`, the keys `chaves` accept the values `valores`; `lista` is the
// piece of the message that names them, double quotes included.
struct Linha
{
    // The years are tested before the keys, so the same key may appear in several rows with
    // different periods, as complement 9120 does.
    regras::Anos anos;
    // Numbers and ranges separated by commas. They are complements in kComplemento and groups in
    // kAplicacao.
    std::string_view chaves;
    Aceita aceita;
    // Same notation as the keys; empty in the rows that accept every value.
    std::string_view valores;
    // Fixed text that is not derived from `valores`, so a change to the accepted numbers has to be
    // made in both. It may show a number padded, as 001 for the value 1.
    std::string_view lista;
    // Rows that leave this out apply to any entity. Two rows with the same years and keys can
    // stand side by side only if their kinds exclude each other, as in the pairs for 3101 from
    // 2025 on; otherwise the second would never be reached.
    Tipo tipo = Tipo::Qualquer;
};

// Rows of this kind carry no values and no message piece, because they cannot reject.
constexpr Aceita T = Aceita::Todos;
constexpr Aceita E = Aceita::Em;
// Here `valores` holds what is refused: in 2021 complement 9999 takes every group except 410 and
// 420.
constexpr Aceita X = Aceita::ForaDe;

// FONRO -> FONGRUPO, from 2020 on (earlier years have no table).
constexpr Linha kComplemento[] = {
    // 2020 and 2021
    {entre(2020, 2021), "0", T, "", ""},
    {entre(2020, 2021), "1111, 1121", E, "1, 90, 410, 930, 940, 990",
     R"("001, 090, 410, 930, 940, 990")"},
    {entre(2020, 2021), "2111, 2121", E, "1, 90, 420, 930, 940, 990",
     R"("001, 090, 420, 930, 940, 990")"},
    {em(2021), "2100", E, "214, 215", R"("214, 215")"},
    {entre(2020, 2021), "3111", E, "214, 215, 220, 221, 290", R"("214, 215, 220, 221, 290")"},
    {entre(2020, 2021), "3112", E, "124, 125, 190, 311, 312, 390, 510, 550, 940, 990",
     R"("124, 125, 190, 311, 312, 390, 510, 550, 940, 990")"},
    {entre(2020, 2021), "3120", E,
     "124, 125, 190, 214, 215, 220, 221, 290, 311, 312, 390, 510, 940, 990",
     R"("124, 125, 190, 214, 215, 220, 221, 290, 311, 312, 390, 510, 940, 990")"},
    {entre(2020, 2021), "9110", E, "190", R"("190")"},
    {entre(2020, 2021), "9120", E, "990", R"("990")"},
    {entre(2020, 2021), "9130", E, "940", R"("940")"},
    {entre(2020, 2021), "9999", X, "410, 420", R"("410,420")"},
    // 2022
    {em(2022), "0", T, "", ""},
    {desde(2022), "1111, 1121", E, "500, 501, 749, 755, 756, 799, 800, 899",
     R"("500, 501, 749, 755, 756, 799, 800, 899")"},
    {desde(2022), "2111, 2121", E, "500, 501, 749, 755, 756, 799, 801, 899",
     R"("500, 501, 749, 755, 756, 799, 801, 899")"},
    {em(2022), "3111", E, "600-604, 631, 659", R"("600, 601, 602, 603, 631 ou 659")"},
    {em(2022), "3112", E, "569, 570, 599, 660, 665, 669, 700, 706, 749, 799, 899",
     R"("569, 570, 599, 660, 665, 669, 700, 706, 749, 799 ou 899")"},
    {em(2022), "3120", E, "569, 570, 599-604, 631, 659, 660, 665, 669, 700, 749, 799, 899",
     R"("569, 570, 599, 600, 601, 602, 603, 631, 659,660, 665, 669, 700, 749, 799, 899")"},
    {em(2022), "9120", E, "704, 899", R"("704, 899")"},
    {em(2022), "9999", X, "800, 801", R"("800 e 801")"},
    // 2023 on
    {desde(2023), "0, 9999", T, "", ""},
    {entre(2023, 2024), "3120", E, "569, 570, 599-604, 631, 659, 660, 665, 669, 700, 749, 799, 899",
     R"("569, 570, 599, 600, 601, 602, 603, 604, 631, 659,660, 665, 669, 700, 749, 799, 899")"},
    {desde(2023), "3220", E, "571, 576, 599, 621, 632, 659, 661, 665, 669, 701, 749, 799, 899",
     R"("571, 576, 599, 621, 632, 659, 661, 665, 669, 701, 749, 799, 899")"},
    {desde(2025), "3221", E, "571, 576, 599, 621, 632, 659, 661, 665, 669, 701, 749, 799, 899",
     R"("571, 576, 599, 621, 632, 659, 661, 665, 669, 701, 749, 799, 899")"},
    {desde(2023), "7000", E, "600-604, 631, 659", R"("600, 601, 602, 603, 604, 631, 659")"},
    {desde(2023), "7001", E, "569, 570, 599, 660, 665, 669, 700, 706, 749, 799, 899",
     R"("569, 570, 599, 660, 665, 669, 700, 706, 749, 799, 899")"},
    {desde(2023), "7002", E, "571, 576, 599, 621, 632, 659, 701, 710, 749, 799, 899",
     R"("571, 576, 599, 621, 632, 659, 701, 710, 749, 799, 899")"},
    {desde(2023), "7003", E, "661, 665, 669, 701, 710, 749, 799, 899",
     R"("661, 665, 669, 701, 710, 749, 799, 899")"},
    {desde(2023), "7004", E, "753", R"("753")"},
    {em(2023), "9120", E, "704", R"("704")"},
    {desde(2024), "9120", E, "704, 705", R"("704, 705")"},
    // 2025 on
    {desde(2025), "3101, 3130, 3140, 3201, 3202", X, "500, 501, 749, 755, 756, 799, 899",
     R"(Todas as fontes, exceto: "500, 501, 749, 755, 756, 799, 899")", Tipo::Oito},
    {desde(2025), "3101, 3130, 3140, 3201, 3202", X, "800, 801",
     R"(Todas as fontes, exceto: "800, 801")", Tipo::OutroQueOito},
    {desde(2025), "3111", E, "569, 570, 599-604, 631, 659, 660, 665, 669, 700, 706, 749, 799, 899",
     R"("569, 570, 599, 600, 601, 602, 603, 604, 631, 659, 660, 665, 669, 700, 706, 749, 799, 899")"},
    {desde(2025), "3120, 3121", E, "569, 570, 599-604, 631, 659, 660, 665, 669, 700, 749, 799, 899",
     R"("569, 570, 599, 600, 601, 602, 603, 604, 631, 659, 660, 665, 669, 700, 749, 799, 899")"},
    {desde(2025), "3211", E, "571, 576, 599, 621, 632, 659, 661, 665, 669, 701, 710, 749, 799, 899",
     R"("571, 576, 599, 621, 632, 659, 661, 665, 669, 701, 710, 749, 799, 899")"},
    {desde(2025), "5001", E, "500, 501, 502, 751, 752, 753, 760, 761",
     R"("500, 501, 502, 751, 752, 753, 760, 761")"},
    {desde(2025), "7005", E, "544, 545", R"("544, 545")"},
};

// The groups that accept only the application group 999 from 2023 on, by year.
#define SO999_2023                                                                                 \
    "544, 550-553, 569-576, 599-605, 621, 622, 631-636, 659-662, 665, 669, 700-717, 719, 749, "    \
    "754, 757, 758, 801-804"
// Against 2023 this adds 720 and 721 and leaves out 804. These lists are macros because the 2026
// row appends ", 722" by joining adjacent string literals, which works with literals but not with
// constants.
#define SO999_2024                                                                                 \
    "544, 550-553, 569-576, 599-605, 621, 622, 631-636, 659-662, 665, 669, 700-717, 719-721, "     \
    "749, 754, 757, 758, 801-803"
// Against 2024 this adds 503, 545, 747, 748 and 804. The row from 2026 on builds on this list too,
// so a change here reaches the later years as well.
#define SO999_2025                                                                                 \
    "503, 544, 545, 550-553, 569-576, 599-605, 621, 622, 631-636, 659-662, 665, 669, 700-717, "    \
    "719-721, 747-749, 754, 757, 758, 801-804"

// FONGRUPO -> VINGRUPO.
constexpr Linha kAplicacao[] = {
    // 2017 and earlier
    {ate(2017), "1, 901", E, "100, 120, 130, 131, 200, 300, 340, 400, 500",
     R"("100,120,130,131,200,300,340,400,500")"},
    {ate(2017), "2, 5, 902, 905", E, "110", R"("110")"},
    {ate(2017), "3, 903", E, "110, 400, 410", R"("110,400,410")"},
    {ate(2017), "4, 6, 904, 906", E, "100", R"("100")"},
    {ate(2017), "7, 907", E, "100, 200, 300", R"("100,200,300")"},
    {ate(2017), "8", E, "200, 210, 220, 230, 240", R"("200,210,220,230,240")"},
    {ate(2017), "908", E, "200, 210, 220", R"("200,210,220")"},
    {ate(2017), "9, 909", E, "230, 240, 250, 260, 270, 280", R"("230,240,250,260,270,280")"},
    {ate(2017), "10, 910", E, "300, 310, 320, 330, 340", R"("300,310,320,330,340")"},
    {ate(2017), "11, 911", E, "500, 510, 520, 530", R"("500,510,520,530")"},
    // 2018
    {em(2018), "1", E, "100, 120, 135, 140, 150, 160, 170, 200, 215, 220, 300, 315, 340, 345, 400",
     R"("100, 120, 135, 140, 150, 160, 170, 200, 215, 220, 300, 315, 340, 345, 400")"},
    {em(2018), "110, 114", E, "230, 240, 270, 280", R"("230, 240, 270 , 280")"},
    {em(2018), "112", E, "230, 270", R"("230, 270")"},
    {em(2018), "113", E, "240, 280", R"("240,280")"},
    {em(2018), "115-119, 130, 140", E, "200", R"("200")"},
    {em(2018), "120", E, "210", R"("210")"},
    {em(2018), "190", E, "200, 230, 240", R"("200, 230, 240")"},
    {em(2018), "210, 221, 230, 240, 290", E, "300", R"("300")"},
    {em(2018), "220", E, "310", R"("310")"},
    {em(2018), "311, 390", E, "400", R"("400")"},
    {em(2018), "312", E, "410", R"("410")"},
    {em(2018), "410", E, "135, 150, 540, 550", R"("135,150,540,550")"},
    {em(2018), "420", E, "540, 560", R"("540,560")"},
    {em(2018), "910", E, "100, 200, 300, 340, 400", R"("100, 200, 300, 340, 400")"},
    {em(2018), "920", E, "100, 115, 400", R"("100,115,400")"},
    {em(2018), "930", E, "130, 135, 150, 160, 170, 550, 560",
     R"("130, 135, 150, 160, 170, 550, 560")"},
    {em(2018), "940", E, "110, 115", R"("110,115")"},
    {em(2018), "950, 960, 990", E, "115, 120", R"("115,120")"},
    {em(2018), "970, 980", E, "0", R"("000")"},
    // 2019 (several rows also in 2020 and 2021)
    {entre(2019, 2021), "1", E,
     "100, 110, 115, 120, 135, 140, 150, 160, 170, 200, 210, 215, 220, 300, 310, 315, 340, 345, "
     "400",
     R"("100, 110, 115, 120, 135, 140, 150, 160, 170, 200, 210, 215, 220, 300, 310, 315, 340, 345, 400")"},
    {em(2019), "90", E, "100, 110, 115, 120, 135, 140, 150, 160, 170, 210, 310, 400",
     R"("100, 110, 115, 120, 135, 140, 150, 160, 170, 210,  310, 400")"},
    {em(2019), "110, 114", E, "215, 220, 230, 240, 270, 280", R"("215, 220, 230, 240, 270, 280")"},
    {em(2019), "112", E, "230, 270", R"("230, 270")"},
    {em(2019), "113", E, "215, 220, 240, 280", R"("215,220,240,280")"},
    {em(2019), "120-124, 130, 140, 212, 213, 221, 230, 240, 610, 920", E, "115", R"("115")"},
    {entre(2019, 2021), "125, 220, 312, 510, 520", E, "110", R"("110")"},
    {em(2019), "190, 214, 215, 290, 940", E, "115, 116", R"("115,116")"},
    {em(2019), "311, 390", E, "116, 400", R"("116,400")"},
    {entre(2019, 2021), "410", E, "135, 150, 550", R"("135,150,550")"},
    {entre(2019, 2021), "420", E, "560", R"("560")"},
    {entre(2019, 2021), "430", E, "540", R"("540")"},
    {entre(2019, 2021), "530", E, "100, 115, 120", R"("100,115,120")"},
    {em(2019), "620, 630, 950", E, "115, 120", R"("115,120")"},
    {entre(2019, 2021), "910", E, "100, 200, 215, 220, 300, 315, 340, 345, 400",
     R"("100, 200, 215, 220, 300, 315, 340, 345, 400")"},
    {entre(2019, 2021), "930", E, "130, 135, 150, 160, 170, 540, 550, 560",
     R"("130, 135, 150, 160, 170, 540, 550, 560")"},
    {em(2019), "970, 980", E, "0", R"("000")"},
    {em(2019), "990", E, "115, 116, 120", R"("115,116,120")"},
    // 2020 and 2021
    {entre(2020, 2021), "90", E, "100, 110, 115, 120, 135, 140, 150, 160, 170, 210, 310, 400",
     R"("100, 110, 115, 120, 135, 140, 150, 160, 170, 210, 310, 400")"},
    {entre(2020, 2021), "112, 114", E, "230, 270", R"("230, 270")"},
    {em(2021), "118", E, "230, 270", R"("230, 270")"},
    {entre(2020, 2021), "113, 115", E, "215, 220, 240, 280", R"("215,220,240,280")"},
    {em(2021), "119", E, "215, 220, 240, 280", R"("215,220,240,280")"},
    {entre(2020, 2021), "116, 117", E, "215, 220, 230, 240, 270, 280",
     R"("215, 220, 230, 240, 270, 280")"},
    {em(2021), "129", E, "215, 220, 230, 240, 270, 280", R"("215, 220, 230, 240, 270, 280")"},
    {entre(2020, 2021),
     "120-124, 130, 140, 190, 212-215, 221, 230, 240, 290, 610, 920, 940, 961, 962", E, "115",
     R"("115")"},
    {entre(2020, 2021), "311, 390", E, "400", R"("400")"},
    {entre(2020, 2021), "550", E, "100", R"("100")"},
    {entre(2020, 2021), "620, 630, 950, 990", E, "115, 120", R"("115,120")"},
    {entre(2020, 2021), "971, 972, 979, 980", E, "0", R"("000")"},
    // 2022
    {em(2022), "500", E, "120, 200, 215, 220, 300, 315, 999, 1501",
     R"("120, 1501, 200, 215, 220, 300, 315,999")"},
    {em(2022), "501", E, "120, 150, 999", R"("120, 150, 999")"},
    {em(2022), "540, 541", E, "215, 220, 230, 999", R"("215, 220, 230, 999")"},
    {em(2022), "542", E, "215, 220, 230, 999", R"("215, 220, 230 ou 999")"},
    {em(2022), "543", E, "215, 220, 999", R"("215, 220 ou 999")"},
    {em(2022), "718", E, "200, 215, 220, 999", R"("200, 215, 220, 999")"},
    {em(2022), "750-753, 759, 761, 799, 899", E, "120, 999", R"("120,999")"},
    {em(2022), "755, 756, 800", E, "150, 999", R"("150,999")"},
    {em(2022), "880", E, "200, 215, 220, 300, 315, 999", R"("200, 215, 220, 300, 315 ou 999")"},
    {em(2022), "860-862, 869, 898", T, "", ""},
    {em(2022),
     "544, 550-553, 569-576, 599-604, 621, 622, 631-636, 659-661, 665, 669, 700-711, 715-717, "
     "749, 754, 757, 758, 801, 802",
     E, "999", R"("999")"},
    // 2023 on
    {desde(2023), "500, 502", E, "120, 150, 200, 215, 220, 300, 315, 999",
     R"("120, 150, 200, 215, 220, 300, 315, 999")"},
    {desde(2023), "501", E, "120, 150, 999", R"("120, 150, 999")"},
    {desde(2023), "540-542", E, "215, 220, 230, 999", R"("215, 220, 230, 999")"},
    {desde(2023), "543", E, "215, 220, 999", R"("215, 220, 999")"},
    {desde(2023), "718", E, "200, 215, 220, 999", R"("200, 215, 220, 999")"},
    {desde(2023), "750-753, 759-761, 799, 899", E, "120, 999", R"("120, 999")"},
    {desde(2023), "755, 756, 800", E, "150, 999", R"("150, 999")"},
    {desde(2023), "880", E, "200, 215, 220, 300, 315, 999", R"("200, 215, 220, 300, 315, 999")"},
    {desde(2023), "860-862, 869, 898", T, "", ""},
    {em(2023), SO999_2023, E, "999", R"("999")"},
    {em(2024), SO999_2024, E, "999", R"("999")"},
    {em(2025), SO999_2025, E, "999", R"("999")"},
    {desde(2026), SO999_2025 ", 722", E, "999", R"("999")"},
};

#undef SO999_2023
#undef SO999_2024
#undef SO999_2025

// A table row with its key and value texts already turned into number sets, so that a check only
// has to look numbers up.
struct Expandida
{
    // Points into the constant table and does not own the row. The year, the verdict kind, the
    // entity kind and the message piece are still read through it.
    const Linha* linha;
    faixas::Conjunto chaves;
    // Empty for the rows that accept everything; aceita does not look at it there.
    faixas::Conjunto valores;
};

// Expands the rows one by one and keeps their order, which the checks depend on because the first
// covering row decides. The result stores the addresses of the rows, so `linhas` must refer to an
// array that outlives it, as the two constant tables do.
std::vector<Expandida> expande(std::span<const Linha> linhas)
{
    std::vector<Expandida> tabela;
    // A row without values gets an empty set directly, so the empty text is not handed to
    // faixas::expande.
    for (const Linha& l : linhas)
        tabela.push_back({&l, faixas::expande(l.chaves),
                          l.valores.empty() ? faixas::Conjunto{} : faixas::expande(l.valores)});
    return tabela;
}

// The expanded complement table, built by the first check that gets as far as needing it; an
// exercise before 2020 returns earlier and does not build it.
const std::vector<Expandida>& tabelaComplemento()
{
    // A local static is initialised once even if several threads arrive together. If the expansion
    // throws, nothing is kept and the next call tries again.
    static const std::vector<Expandida> tabela = expande(kComplemento);
    return tabela;
}

// The expanded application table, kept in the same way but built separately, so using one check
// does not pay for the other table.
const std::vector<Expandida>& tabelaAplicacao()
{
    static const std::vector<Expandida> tabela = expande(kAplicacao);
    return tabela;
}

// Passes the length explicitly because a string_view need not end in a zero character.
QString texto(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The one conversion used for keys, values and the entity kind. Comparing numbers instead of text
// is what lets a padded 001 meet the table entry 1.
std::int32_t numero(const QString& x)
{
    return regras::inteiro32(regras::apara(x));
}

// The row's verdict on the value, converting it only when the row must look at it.
bool aceita(const Expandida& e, const QString& valor)
{
    // The order matters for errors: the conversion sits inside the two cases that need it, so a
    // value that is no number raises only under a row that has a set to compare with.
    switch (e.linha->aceita) {
    case Aceita::Todos:
        return true;
    case Aceita::Em:
        return e.valores.contem(numero(valor));
    case Aceita::ForaDe:
        return !e.valores.contem(numero(valor));
    }
    // None of the three enumerators gets here; the line gives the function a result on the path
    // after the switch.
    return true;
}

// Tells whether the row applies to this kind of entity. The kind is converted only for rows that
// name one, so callers may pass text that is no number as long as no such row is reached.
bool cobreTipo(Tipo tipo, const QString& tipoEntidade)
{
    if (tipo == Tipo::Qualquer)
        return true;
    // In 2025, complement 3101 with group 500 is refused for kind 8, whose row excludes 500, but
    // accepted for kind 1: the first row is skipped and the second excludes only 800 and 801.
    const bool oito = numero(tipoEntidade) == 8;
    return tipo == Tipo::Oito ? oito : !oito;
}

} // namespace

// Looks for the first row that covers the year, the complement and the entity kind, and lets it
// judge the group. For example, in 2024 complement 3120 with group 604 meets the row for 2023 and
// 2024, whose range 600 to 604 is part of its set, and passes.
bool VALIDA_COMPL_FONTE_SAGRES_PI(const regras::Contexto& contexto, const QString& FONGRUPO,
                                  const QString& FONRO, QString& MSG, const QString& TIPO_ENTIDADE)
{
    // Cleared before anything can throw, so a caller never sees the explanation of an earlier
    // call.
    MSG.clear();
    regras::Exercicio ano(contexto.mexer);
    // The table starts in 2020. Returning here also means that neither the complement nor the
    // group has to be a number in earlier years.
    if (ano.valor() < 2020)
        return true;
    // An empty complement becomes key 0, which has a row accepting every group in each exercise
    // from 2020 on, so it passes whatever the group is.
    const QString fonro = regras::apara(FONRO).isEmpty() ? QStringLiteral("0000") : FONRO;
    const std::int32_t chave = numero(fonro);
    QString lista;
    // Starts as a rejection and stays one if no row covers the complement; `lista` is then still
    // empty and the message ends without any groups.
    bool valido = false;
    for (const Expandida& e : tabelaComplemento()) {
        // The kind comes last on purpose: it is converted only after the year and the key have
        // matched, so a bad TIPO_ENTIDADE does no harm to complements that do not depend on it.
        if (!ano.cobre(e.linha->anos) || !e.chaves.contem(chave) ||
            !cobreTipo(e.linha->tipo, TIPO_ENTIDADE))
            continue;
        valido = aceita(e, FONGRUPO);
        if (!valido)
            lista = texto(e.linha->lista);
        // Stops even after a rejection, so a later row that also covers the key cannot overturn
        // the verdict.
        break;
    }
    // Quotes FONRO as the caller passed it, not the 0000 that stands in for an empty one during
    // the lookup.
    if (!valido)
        MSG = QStringLiteral("Conforme tabela auxiliar do SAGRES as possíveis combinações corretas "
                             "para o complemento de fonte \"") +
              FONRO + QStringLiteral("\" seriam apenas as Fontes ") + lista;
    return valido;
}

// Same walk over the other table, with the group as key and the application group as value. In
// 2022, group 540 with 115 meets the row for 540 and 541, which holds 215, 220, 230 and 999, and
// is refused with that list in the message.
bool VALIDA_VINGRUPO_SAGRES_PI(const regras::Contexto& contexto, const QString& FONGRUPO,
                               const QString& VINGRUPO, QString& MSG)
{
    MSG.clear();
    // Tested before the year and the table, so an empty application group is refused even for
    // groups that accept everything, such as 860 from 2022 on, or that have no row.
    if (regras::apara(VINGRUPO).isEmpty()) {
        MSG = QStringLiteral("Fonte de recurso \"") + FONGRUPO +
              QStringLiteral("\" inválido para o SAGRES!");
        return false;
    }
    regras::Exercicio ano(contexto.mexer);
    // The result is dropped; the call makes the year be read before the group, so a failure in the
    // year comes ahead of one in FONGRUPO.
    ano.valor();
    // Converted before the search, so the group must be a number even if no row turns out to cover
    // it.
    const std::int32_t chave = numero(FONGRUPO);
    for (const Expandida& e : tabelaAplicacao()) {
        if (!ano.cobre(e.linha->anos) || !e.chaves.contem(chave))
            continue;
        // The first covering row settles the matter either way: both outcomes return from inside
        // the loop.
        if (aceita(e, VINGRUPO))
            return true;
        MSG = QStringLiteral("Conforme tabela auxiliar do SAGRES as possíveis combinações corretas "
                             "para a Fonte \"") +
              FONGRUPO + QStringLiteral("\" seriam apenas os grupos de código de aplicação ") +
              texto(e.linha->lista);
        return false;
    }
    // No row covers the group in this exercise, so nothing restricts it. Group 503 takes any
    // application group in 2024 but only 999 in 2025, when it joins the list.
    return true;
}

} // namespace sagrespi
