/*
 * Judges the three parts of a resource-source code against rule tables written as data, each row
 * giving a state, a span of years and a test. Each public function owns one TabelaFonte, built on
 * its first call from its constexpr rows and, for groups and codes, a list of named sets, and then
 * hands the context and the text to avalia. The first row whose state, chart and years fit gives
 * the verdict, so row order counts wherever rows overlap. None of the three tables passes a list
 * of states to refuse when no row covers the year.
 */
#include "verification/RegrasParteFonte.h"

#include "verification/RegrasTabelaFonte.h"

namespace fonterecurso {

namespace {

using namespace notacao;
using regras::ate;
using regras::desde;
using regras::em;
using regras::entre;
using regras::kTodosOsAnos;
using regras::Plano;
// Rows with Aparada have numero run regras::apara on the text before converting it. This governs
// the conversion only: the length rule carries its own aparado flag, so the MS codes from 2023 can
// pair Exata with noMinimoAparado(4).
constexpr Conversao Aparada = Conversao::Aparada;
// Rows with Exata hand the text to the conversion untouched. Many rows spell it out only because
// the length, chart and year-as-text fields come after it, and a positional initializer cannot
// skip an earlier field.
constexpr Conversao Exata = Conversao::Exata;

// Use identifiers. MT tells its years apart by the year's text.
constexpr Regra kIduso[] = {
    {"AM", desde(2025), E, E, Teste::Conjunto, "1-2, 9"},
    {"BA", desde(2023), I, E, Teste::Conjunto, "1-2, 9"},
    {"CE", desde(2019), I, E, Teste::Conjunto, "1-2"},
    {"GO", kTodosOsAnos, I, E, Teste::Conjunto, "0-5"},
    {"MA", ate(2019), I, V, Teste::Sempre},
    {"MA", entre(2020, 2021), I, E, Teste::Conjunto, "0"},
    {"MA", desde(2022), I, E, Teste::Conjunto, "1-2, 9"},
    {"MG", ate(2022), V, VE, Teste::EntidadeOuConjunto, "0-4"},
    {"MG", desde(2023), I, E, Teste::Conjunto, "1-2"},
    {"MS", ate(2013), V, V, Teste::Conjunto, "1-2", Aparada},
    {"MS", entre(2014, 2021), V, V, Teste::Conjunto, "0-5", Aparada},
    {"MS", em(2022), I, I, Teste::Conjunto, "0-5", Aparada},
    {"MS", desde(2023), I, I, Teste::Conjunto, "1-2", Aparada},
    {"MT", em(2015), I, E, Teste::Conjunto, "0-5", Exata, {}, Plano::Qualquer, true},
    {"MT", ate(2021), I, E, Teste::Conjunto, "0-6, 9", Exata, {}, Plano::Qualquer, true},
    {"MT", desde(2022), I, E, Teste::Conjunto, "1-9", Exata, {}, Plano::Qualquer, true},
    {"PA", kTodosOsAnos, I, E, Teste::Conjunto, "0-5"},
    {"PB", desde(2022), E, E, Teste::Conjunto, "1-2, 9"},
    {"PI", ate(2018), I, I, Teste::Nunca},
    {"PI", entre(2019, 2021), E, E, Teste::Conjunto, "1-2"},
    {"PI", desde(2022), I, E, Teste::Conjunto, "1-2, 9"},
    {"RN", entre(2019, 2020), E, E, Teste::Conjunto, "1-2"},
    {"RN", desde(2022), I, E, Teste::Conjunto, "1-2, 9"},
    {"RO", entre(2022, 2023), I, E, Teste::Conjunto, "0-6"},
    {"RO", desde(2024), V, V, Teste::Sempre, "", Exata, noMaximo(4)},
    {"RR", entre(2019, 2021), I, E, Teste::Conjunto, "1-2"},
    {"RR", desde(2022), I, E, Teste::Conjunto, "1-2, 9"},
    {"TO", desde(2022), E, E, Teste::Conjunto, "1-2, 9"},
};

// Sets shared by more than one row of kGrupo, so a change here reaches several years. PI-20 serves
// 2020 as it stands and 2021 adds 118-119 and 129: group 118 fails in 2020 and passes in 2021.
// RR-19 serves 2019 and 2020, and 2021 adds 116-117, 129 and 961-962. To change a single year,
// edit the plus or minus part of its own row. Names such as S2024 are not in this list, so
// faixas::expande has to resolve them itself.
constexpr faixas::Nomeado kGruposNomeados[] = {
    {"PI-20", 3,
     "1, 90, 112-117, 120-125, 130, 140, 190, 212-215, 220-221, 230, 240, 290, 311-312, 390, "
     "410, 420, 430, 510, 520, 530, 550, 610, 620, 630, 910, 920, 930, 940, 950, 961-962, "
     "971-972, 979-980, 990"},
    {"RR-19", 3,
     "1, 90, 111-115, 118-125, 130, 140, 150-152, 190, 211-215, 220, 230, 240, 250, 290, "
     "311-312, 390, 410, 420, 430, 510, 520, 530, 540, 550, 610, 620, 630, 910, 920, 930, 940, "
     "950, 971-972, 979-980, 990"},
};

// Groups. RR judges them by the chart of accounts too.
constexpr Regra kGrupo[] = {
    {"AM", desde(2025), I, I, Teste::Conjunto, "S2025"},
    {"BA", ate(2022), I, I, Teste::Nunca},
    {"BA", em(2023), I, I, Teste::Conjunto, "S2023"},
    {"BA", em(2024), I, I, Teste::Conjunto, "S2024 minus {503}"},
    {"BA", em(2025), I, I, Teste::Conjunto, "S2025 minus {503}"},
    {"BA", desde(2026), I, I, Teste::Conjunto, "S2026"},
    {"CE", ate(2021), I, I, Teste::Nunca},
    {"CE", em(2022), I, I, Teste::Conjunto, "S2022 minus {604, 711, 715-718, 760, 803}"},
    {"CE", em(2023), I, I, Teste::Conjunto, "S2023 minus {711, 898}"},
    {"CE", em(2024), I, I, Teste::Conjunto, "S2024 minus {503, 704, 711, 898}"},
    {"CE", desde(2025), I, I, Teste::Nunca},
    {"ES", kTodosOsAnos, I, I, Teste::Conjunto, "1-2"},
    {"GO", kTodosOsAnos, V, V, Teste::Conjunto, "1-2"},
    {"MA", ate(2019), I, I, Teste::Conjunto, "0-6"},
    {"MA", entre(2020, 2021), I, I, Teste::Conjunto, "1-2"},
    {"MA", em(2022), I, I, Teste::Conjunto, "S2022 plus {719} minus {711}"},
    {"MA", em(2023), I, I, Teste::Conjunto, "S2023"},
    {"MA", em(2024), I, I, Teste::Conjunto, "S2024 minus {503}"},
    {"MA", desde(2025), I, I, Teste::Conjunto, "S2025"},
    {"MG", ate(2022), V, V, Teste::EntidadeOuConjunto, "0, 10-14, 20-25, 30-32, 40"},
    {"MG", em(2023), I, I, Teste::Conjunto, "S2023 minus {713, 757, 760, 803, 860-861, 880}"},
    {"MG", em(2024), I, I, Teste::Conjunto, "S2024 minus {713, 757, 760, 803, 860-861, 880}"},
    {"MG", desde(2025), I, I, Teste::Conjunto, "S2025 minus {713, 760, 803, 860-861}"},
    {"MS", ate(2013), I, I, Teste::Conjunto, "0-5, 10, 12-31, 50-51, 70-71, 80-82, 88-94", Aparada},
    {"MS", entre(2014, 2022), I, I, Teste::Conjunto, "1-2", Aparada},
    {"MS", em(2023), I, I, Teste::Conjunto, "S2023 minus {757}", Aparada},
    {"MS", em(2024), I, I, Teste::Conjunto, "S2024 minus {503}", Aparada},
    {"MS", desde(2025), I, I, Teste::Conjunto, "S2025", Aparada},
    {"MT", ate(2017), V, V, Teste::Conjunto, "1, 3, 9"},
    {"MT", entre(2018, 2021), V, V, Teste::Conjunto, "1, 3"},
    {"MT", desde(2022), V, V, Teste::Conjunto, "1-2, 9"},
    {"PA", kTodosOsAnos, I, I, Teste::Conjunto, "1-3, 6, 9"},
    {"PB", entre(2018, 2021), I, I, Teste::Textos, "1, 2"},
    {"PB", em(2022), E, E, Teste::Conjunto, "S2022 plus {712-714, 719}"},
    {"PB", em(2023), E, E, Teste::Conjunto, "S2023"},
    {"PB", desde(2024), E, E, Teste::Conjunto, "S2024 minus {503}"},
    {"PI", entre(2014, 2017), I, I, Teste::Conjunto, "1-11, 901-911"},
    {"PI", em(2018), I, I, Teste::Conjunto,
     "1, 110, 112-120, 130, 140, 190, 210, 220-221, 230, 240, 290, 311-312, 390, 410, 420, 910, "
     "920, 930, 940, 950, 960, 970, 980, 990"},
    {"PI", em(2019), I, I, Teste::Conjunto,
     "1, 90, 110, 112-114, 120-125, 130, 140, 190, 212-215, 220-221, 230, 240, 290, 311-312, "
     "390, 410, 420, 430, 510, 520, 530, 610, 620, 630, 910, 920, 930, 940, 950, 970, 980, 990"},
    {"PI", em(2020), I, I, Teste::Conjunto, "PI-20"},
    {"PI", em(2021), I, I, Teste::Conjunto, "PI-20 plus 118-119, 129"},
    {"PI", em(2022), I, I, Teste::Conjunto, "S2022 plus {712-714, 719} minus {760, 803}"},
    {"PI", em(2023), I, I, Teste::Conjunto, "S2023"},
    {"PI", em(2024), I, I, Teste::Conjunto, "S2024 minus {503}"},
    {"PI", em(2025), I, I, Teste::Conjunto, "S2025"},
    {"PI", desde(2026), I, I, Teste::Conjunto, "S2026"},
    {"RN", em(2021), V, V, Teste::Conjunto,
     "1, 90, 111-115, 118-125, 130, 140, 150-152, 190, 211-215, 220, 230, 240, 250, 290, "
     "311-312, 390, 410, 420, 430, 510, 520, 530, 540, 550, 560, 610, 620, 630, 910, 920, 930, "
     "940, 950, 961-962, 971-972, 979-980, 990",
     Exata, validoForaDe(3)},
    {"RN", em(2022), V, V, Teste::Conjunto, "S2022", Exata, exato(3)},
    {"RN", em(2023), V, V, Teste::Conjunto, "S2023", Exata, exato(3)},
    {"RN", em(2024), V, V, Teste::Conjunto, "S2024 minus {503}", Exata, exato(3)},
    {"RN", desde(2025), V, V, Teste::Conjunto, "S2025 minus {503}", Exata, exato(3)},
    {"RO", entre(2016, 2021), V, V, Teste::Conjunto, "1-3, 6, 9"},
    {"RO", desde(2022), V, V, Teste::Conjunto, "1-2, 9"},
    {"RR", desde(2014), I, I, Teste::Sempre, "", Exata, {}, Plano::Padrao},
    {"RR", entre(2014, 2016), I, I, Teste::Conjunto, "1-11, 901-911", Exata, {}, Plano::Proprio},
    {"RR", em(2017), I, I, Teste::Conjunto, "1-17, 901-915, 917", Exata, {}, Plano::Proprio},
    {"RR",
     em(2018),
     I,
     I,
     Teste::Conjunto,
     "1, 111-121, 130, 140, 190, 211-221, 230, 240, 290, 311-312, 390, 410, 420, 450, 910, 920, "
     "930, 940, 950, 970, 980, 990",
     Exata,
     {},
     Plano::Proprio},
    {"RR", entre(2019, 2020), I, I, Teste::Conjunto, "RR-19", Exata, {}, Plano::Proprio},
    {"RR",
     em(2021),
     I,
     I,
     Teste::Conjunto,
     "RR-19 plus 116-117, 129, 961-962",
     Exata,
     {},
     Plano::Proprio},
    {"RR", em(2022), I, I, Teste::Conjunto, "S2022 minus {711}", Exata, {}, Plano::Proprio},
    {"RR",
     entre(2023, 2024),
     I,
     I,
     Teste::Conjunto,
     "S2024 minus {503}",
     Exata,
     {},
     Plano::Proprio},
    {"RR", desde(2025), I, I, Teste::Conjunto, "S2025", Exata, {}, Plano::Proprio},
    {"RS", desde(2023), V, V, Teste::Textos, "1, 2, 9"},
    {"SP", ate(2017), I, I, Teste::Conjunto, "1-7, 91-97"},
    {"SP", entre(2018, 2020), I, I, Teste::Conjunto, "1-8, 91-98"},
    {"SP", desde(2021), I, I, Teste::Conjunto, "1-8, 19, 91-98"},
    {"TO", em(2022), I, I, Teste::Conjunto, "S2022 minus {604, 711, 715-718}"},
    {"TO", desde(2023), I, I, Teste::Conjunto, "S2024 minus {503}"},
};

// Sets for kCodigo alone; the group table is built without them. PB-20 serves 2020, and 2021 adds
// 118-119 and 199. MS-23 covers 2023 and 2024 and MS-25 takes over from 2025 without 7350, so that
// code passes in 2024 and fails in 2025. Both MS sets hold 0, but their rows also ask for at least
// four characters: a lone "0" is answered by the length rule before the set is consulted, while
// "0000" is long enough and converts to 0.
constexpr faixas::Nomeado kCodigosNomeados[] = {
    {"PB-20", 3,
     "1, 90, 111-115, 120-125, 130, 140, 150-152, 190, 211-215, 220, 230, 240, 250, 290, "
     "311-312, 390, 410, 420, 430, 450, 510, 520, 530, 540, 610, 620, 630, 910, 920, 930, 940, "
     "950, 961-962, 971-972, 979-980, 990-993"},
    {"MS-23", 4,
     "0, 1001-1002, 1070, 1111, 1121, 2111, 2121, 3110, 3120, 3210, 3220, 7336, 7339, 7350, "
     "7400, 7407"},
    {"MS-25", 4,
     "0, 1001-1002, 1010, 1070, 1111, 1121, 2111, 2121, 3101, 3110-3111, 3120-3121, 3130, 3140, "
     "3201-3202, 3210-3211, 3220-3221, 5001, 7336, 7339, 7400, 7407"},
};

// Codes.
constexpr Regra kCodigo[] = {
    {"AM", desde(2025), I, I, Teste::Conjunto, "{0} plus K2025", Exata, exatoAparado(4)},
    {"BA", ate(2019), I, E, Teste::Conjunto,
     "0-4, 10, 14-16, 18-24, 28-30, 42, 44, 50, 80-86, 90-96"},
    {"BA", desde(2020), I, E, Teste::Conjunto,
     "0-4, 9-10, 14-16, 18-24, 28-30, 42, 44, 50, 55, 80-86, 90-97"},
    {"ES", kTodosOsAnos, I, I, Teste::Conjunto,
     "0, 1111, 1121-1122, 1124, 1131, 1141, 1151, 2111, 2121-2122, 2124, 2131, 2141, 2151, "
     "3110, 3120",
     Aparada},
    {"GO", ate(2019), I, E, Teste::Conjunto, "0-6, 8, 10, 12-32, 50-51, 58, 70-78, 89-94"},
    {"GO", em(2020), I, E, Teste::Conjunto, "0-6, 8, 10, 12-32, 50-51, 58, 70-78, 80-82, 89-94"},
    {"GO", em(2021), I, E, Teste::Conjunto, "0-6, 8, 10, 12-32, 50-51, 58, 70-86, 89-94"},
    {"GO", em(2022), I, E, Teste::Conjunto, "0-33, 35-44, 50-51, 58, 70-86, 90-93, 95, 869"},
    {"GO", desde(2023), I, E, Teste::Conjunto, "0-44, 50-51, 58, 70-87, 89-93, 95, 98, 869"},
    {"MA", em(2018), I, I, Teste::Conjunto, "0-3, 5, 12-19, 22-25, 29-31, 40, 90-93"},
    {"MA", em(2019), I, I, Teste::Conjunto, "0-5, 12-19, 22-25, 29-33, 35, 40, 90-93"},
    {"MA", entre(2020, 2021), I, I, Teste::Conjunto, "0-5, 12-19, 22-25, 29-37, 40, 90-93"},
    {"MA", em(2022), I, I, Teste::Conjunto, "0"},
    {"MG", ate(2022), I, VE, Teste::EntidadeOuConjunto, "1-2"},
    {"MG", em(2023), I, I, Teste::Conjunto, "0-7, 10, 12, 14-51", Exata, exato(3)},
    {"MG", desde(2024), I, I, Teste::Conjunto, "0-7, 10, 12, 14-59, 61-62", Exata, exato(3)},
    {"MS", ate(2013), I, E, Teste::Conjunto,
     "0, 2-17, 19-21, 23-25, 27-29, 31-32, 36-37, 49-53, 56-59, 61, 71-74, 501-505"},
    {"MS", entre(2014, 2018), I, E, Teste::Conjunto,
     "0-5, 10, 12-31, 41-44, 47-48, 50-51, 70-71, 80-82, 86, 88-94"},
    {"MS", em(2019), I, E, Teste::Conjunto,
     "0-5, 10, 12-34, 41-44, 47-48, 50-51, 54, 60-61, 70-71, 80-82, 84-86, 88-94"},
    {"MS", em(2020), I, E, Teste::Conjunto,
     "0-5, 7, 10, 12-34, 41-44, 47-48, 50-51, 54-55, 60-61, 65, 68, 70-71, 75-76, 80-82, "
     "84-86, 88-94"},
    {"MS", entre(2021, 2022), I, E, Teste::Conjunto,
     "0-5, 7, 10, 12-34, 41-44, 47-48, 50-55, 59-66, 68, 70-71, 75-76, 80-82, 84-86, 88-94"},
    {"MS", entre(2023, 2024), I, I, Teste::Conjunto, "MS-23", Exata, noMinimoAparado(4)},
    {"MS", desde(2025), I, I, Teste::Conjunto, "MS-25", Exata, noMinimoAparado(4)},
    {"MT", ate(2014), I, E, Teste::Conjunto, "0-2, 12-19, 21-27, 29-30, 41-43, 50-54, 81, 90-94"},
    {"MT", em(2015), I, E, Teste::Conjunto, "0-4, 12-19, 21-24, 29-30, 41-43, 80-81, 90-94"},
    {"MT", em(2016), I, E, Teste::Conjunto,
     "0-2, 12, 14-19, 21-27, 29-30, 41-43, 50-54, 81, 90-94"},
    {"MT", em(2017), I, E, Teste::Conjunto, "0-2, 12-19, 21-27, 29-32, 41-44, 50-54, 81-82, 90-93"},
    {"MT", em(2018), I, E, Teste::Conjunto,
     "0-2, 12, 14-19, 21-27, 29-32, 41-44, 46-47, 50-54, 81-82, 90-93"},
    {"MT", em(2019), I, E, Teste::Conjunto,
     "0-2, 12, 14-19, 21-27, 29-32, 37, 41-47, 50-54, 81-84, 90-94"},
    {"MT", entre(2020, 2021), I, E, Teste::Conjunto,
     "0-2, 12, 14-19, 21-27, 29-37, 41-47, 50-54, 70-72, 81-84, 90-94"},
    {"MT", em(2022), I, E, Teste::Conjunto, "S2022 plus {662, 712-714, 719}"},
    {"MT", em(2023), I, E, Teste::Conjunto, "S2023"},
    {"MT", desde(2024), I, E, Teste::Conjunto, "S2024 minus {503}"},
    {"PA", kTodosOsAnos, I, I, Teste::Conjunto,
     "0-2, 4-6, 8-9, 11, 13, 15-17, 19, 21-22, 24, 29-33, 36-43, 45-48, 50-68, 70-81", Aparada},
    {"PB", ate(2017), I, I, Teste::Sempre},
    {"PB", entre(2018, 2019), I, I, Teste::Conjunto,
     "1, 90, 111-115, 120-125, 130, 140, 190, 211-213, 220, 230, 240, 290, 311-312, 390, 410, "
     "420, 450, 910, 920, 930, 940, 950, 970, 980, 990"},
    {"PB", em(2020), I, I, Teste::Conjunto, "PB-20"},
    {"PB", em(2021), I, I, Teste::Conjunto, "PB-20 plus 118-119, 199"},
    {"PB", em(2022), I, I, Teste::Conjunto, "{0} plus K2022"},
    {"PB", desde(2023), I, I, Teste::Conjunto, "{0} plus K2023"},
    {"RN", ate(2020), I, V, Teste::Sempre},
    {"RN", em(2021), I, V, Teste::TextosAparados, "0000, 0040, 0060, 2100"},
    {"RN", em(2022), I, E, Teste::Conjunto,
     "{0} plus K2022 minus {1123, 1125, 1132, 2123, 2125, 2132}"},
    {"RN", entre(2023, 2024), I, E, Teste::Conjunto, "{0} plus K2023"},
    {"RN", desde(2025), I, E, Teste::Conjunto, "{0} plus K2025"},
    {"RO", ate(2015), I, I, Teste::Nunca},
    {"RO", em(2016), I, E, Teste::Conjunto, "0-17, 19-22, 90-94"},
    {"RO", em(2017), I, E, Teste::Conjunto, "0-26, 46, 81, 90-94"},
    {"RO", em(2018), I, E, Teste::Conjunto, "0-26, 90-94"},
    {"RO", em(2019), I, E, Teste::Conjunto, "0-6, 8-17, 19-28, 90-94"},
    {"RO", entre(2020, 2021), I, E, Teste::Conjunto, "0-6, 8-33, 90-94"},
    {"RO", em(2022), I, E, Teste::Conjunto, "S2022"},
    {"RO", em(2023), I, E, Teste::Conjunto, "S2023"},
    {"RO", em(2024), I, E, Teste::Conjunto, "S2024 minus {503, 704}"},
    {"RO", desde(2025), I, E, Teste::Conjunto, "S2025"},
    {"RR", em(2022), I, I, Teste::Conjunto, "{0} plus K2022"},
    {"RR", entre(2023, 2024), I, I, Teste::Conjunto, "{0} plus K2023", Exata, exatoAparado(4)},
    {"RR", desde(2025), I, I, Teste::Conjunto, "{0} plus K2025", Exata, exatoAparado(4)},
    {"RS", ate(2022), I, I, Teste::Sempre},
    {"RS", em(2023), I, I, Teste::Conjunto, "S2023", Exata, noMinimo(4)},
    {"RS", em(2024), I, I, Teste::Conjunto, "S2024", Exata, noMinimo(4)},
    {"RS", desde(2025), I, I, Teste::Conjunto, "{1, 2, 9}|S2025", Exata, noMinimo(4)},
    {"TO", desde(2022), I, E, Teste::Conjunto, "{0} plus K2022 plus {9010-9020}"},
};

} // namespace

// Row order matters for MT: the 2015 row stands before the one that runs up to 2021, and the first
// fit wins. Identifier 6 is therefore refused in 2015 and accepted in 2016; with the two rows
// swapped, the wider one would answer for 2015 too. The year spans of the other states in kIduso
// do not overlap, but some leave gaps: RN has rows for 2019-2020 and from 2022, so 2021 reaches no
// row and is accepted.
bool idusoValido(const regras::Contexto& contexto, const QString& x)
{
    // Built once, on the first call, and shared by later ones; the language makes this
    // initialization thread-safe. The table keeps pointers to the rows of kIduso, which works
    // because a constexpr array at namespace scope lives as long as the program.
    static const TabelaFonte tabela(kIduso);
    // Not every row converts the text. RO from 2024 combines Teste::Sempre with noMaximo(4), so
    // "abcd" is valid there, while in 2023 the same text has to be a number for the set 0-6 and
    // raises the conversion error.
    return tabela.avalia(contexto, x);
}

// RR rows are picked by chart as well as year: under Plano::Padrao a single row from 2014 accepts
// text that is not blank, while Plano::Proprio has a set for each span. With Proprio in 2017,
// group 917 passes and 916 fails, because the set is 1-17, 901-915 and 917. Many states end in an
// open row, such as MA desde(2025), which also takes 2026 and later. Close it to em(2025) before
// adding a later row below it, or the new row is never reached.
bool grupoValido(const regras::Contexto& contexto, const QString& x)
{
    // The set texts of kGrupo are expanded here on the first call, and later calls only look
    // numbers up. If the constructor throws, the table counts as not built and the next call tries
    // again.
    static const TabelaFonte tabela(kGrupo, kGruposNomeados);
    // Textos rows compare characters and Conjunto rows compare numbers. PB in 2018-2021 lists the
    // texts 1 and 2, so "01" is refused, while MA in 2020-2021 has the set 1-2 and accepts "01"
    // because it converts to 1.
    return tabela.avalia(contexto, x);
}

// A Sempre row is not the same as having no row. PB until 2017 and RS until 2022 accept any code
// that is not blank, yet empty and blank text still gets the verdicts of the row, whereas a year
// without a row accepts those too. RO until 2015 is the opposite: Nunca refuses every such code
// without converting it. MA has rows only for 2018 to 2022, so its codes of 2017 or 2023 are
// accepted unread.
bool codigoValido(const regras::Contexto& contexto, const QString& x)
{
    // The named sets have to be passed along, since rows of kCodigo refer to PB-20, MS-23 and
    // MS-25 by name.
    static const TabelaFonte tabela(kCodigo, kCodigosNomeados);
    // The same code can change verdict with the year: GO refuses 869 in 2021 and accepts it from
    // 2022. RN in 2021 compares texts, so "40" fails although "0040" is listed.
    return tabela.avalia(contexto, x);
}

} // namespace fonterecurso
