/*
 * Works out which complement codes, with their display texts, go with a budget source in a given
 * year. The input is first reduced to a Caso, whose dots are gone and whose source is cut down to
 * its three-digit group. A rule table is then walked from top to bottom, and each rule whose years
 * and condition match appends its keys, so table order is output order. The list function picks
 * its table by year and origin, while the combo function has a single table that looks at neither
 * origin nor nature. Keys become a text and a bare code only at the end, through kTextos.
 */
#include "pcasp/ComplementoFonteSTN.h"

#include <climits>
#include <span>

namespace {

// Display texts by key: the code itself, or the code with a letter for its other wording ("a"
// the older pension texts of the lists before 2022, "r" the revenue text of 3211).
struct TextoComplemento
{
    // Matched whole by textoDaChave. A wording suffix must not be a digit, since oferece strips
    // trailing non-digits to get the code: "1111a" gives 1111.
    const char* chave;
    // UTF-8, decoded as such. The keys and rule lists are read as Latin-1 instead, so they must
    // stay plain ASCII.
    const char* texto;
};

constexpr TextoComplemento kTextos[] = {
    {"0", "0000-Não se Aplica"},
    {"1001", "1001-Identificação das despesas com manutenção e desenvolvimento do ensino"},
    {"1002", "1002-Identificação das despesas com ações e serviços públicos de saúde"},
    {"1010", "1010-Identificação das despesas custeadas com os recursos decorrentes da "
             "postergação do pgto. da dívida com a União em razão de calamidade pública."},
    {"1070", "1070-Identificação do percentual aplicado no pagamento da remuneração dos "
             "profissionais da educação básica em efetivo exercício"},
    {"1111", "1111-Benefícios previdenciários - Poder Executivo – Fundo em Capitalização (Plano "
             "Previdenciário)"},
    {"1111a", "1111-Plano Previdênciario - Poder Executivo"},
    {"1121", "1121-Benefícios previdenciários - Poder Legislativo – Fundo em Capitalização "
             "(Plano Previdenciário)"},
    {"1121a", "1121-Plano Previdênciario - Poder Legislativo"},
    {"1122", "1122-Benefícios previdenciários - Tribunal de Contas – Fundo em Capitalização "
             "(Plano Previdenciário)"},
    {"1123", "1123-Benefícios previdenciários - Tribunal de Contas dos Municípios – Fundo em "
             "Capitalização (Plano Previdenciário)"},
    {"1123a", "1123-Plano Previdênciario - Tribunal de Contas dos Municípios"},
    {"1124", "1124-Benefícios previdenciários - Ministério Público de Contas – Fundo em "
             "Capitalização (Plano Previdenciário)"},
    {"1125", "1125-Benefícios previdenciários - Ministério Público de Contas dos Municípios – "
             "Fundo em Capitalização (Plano Previdenciário)"},
    {"1131", "1131-Benefícios previdenciários - Tribunal de Justiça – Fundo em Capitalização "
             "(Plano Previdenciário)"},
    {"1132", "1132-Benefícios previdenciários - Tribunal de Justiça Militar – Fundo em "
             "Capitalização (Plano Previdenciário)"},
    {"1141", "1141-Benefícios previdenciários - Ministério Público – Fundo em Capitalização "
             "(Plano Previdenciário)"},
    {"1151", "1151-Benefícios previdenciários - Defensoria Pública - Fundo em Capitalização "
             "(Plano Previdenciário)"},
    {"2111", "2111-Benefícios previdenciários - Poder Executivo - Fundo em Repartição (Plano "
             "Financeiro)"},
    {"2111a", "2111-Plano Financeiro - Poder Executivo"},
    {"2121", "2121-Benefícios previdenciários - Poder Legislativo - Fundo em Repartição (Plano "
             "Financeiro)"},
    {"2121a", "2121-Plano Financeiro - Poder Legislativo"},
    {"2122", "2122-Benefícios previdenciários - Tribunal de Contas - Fundo em Repartição (Plano "
             "Financeiro)"},
    {"2123", "2123-Benefícios previdenciários - Tribunal de Contas dos Municípios - Fundo em "
             "Repartição (Plano Financeiro)"},
    {"2123a", "2123-Plano Financeiro - Tribunal de Contas dos Municípios"},
    {"2124", "2124-Benefícios previdenciários - Ministério Público de Contas - Fundo em "
             "Repartição (Plano Financeiro)"},
    {"2125", "2125-Benefícios previdenciários - Ministério Público de Contas dos Municípios - "
             "Fundo em Repartição (Plano Financeiro)"},
    {"2131", "2131-Benefícios previdenciários - Tribunal de Justiça - Fundo em Repartição (Plano "
             "Financeiro)"},
    {"2132", "2132-Benefícios previdenciários - Tribunal de Justiça Militar - Fundo em "
             "Repartição (Plano Financeiro)"},
    {"2141", "2141-Benefícios previdenciários - Ministério Público - Fundo em Repartição (Plano "
             "Financeiro)"},
    {"2151", "2151-Benefícios previdenciários - Defensoria Pública - Fundo em Repartição (Plano "
             "Financeiro)"},
    {"2211", "2211-Benefícios previdenciários -Militares SPSM."},
    {"2301", "2301-Identificação das despesas com implementação e expansão de matrículas da "
             "educação profissional técnica de nível médio – Propag"},
    {"2302", "2302-Identificação dos investimentos em infraestrutura para universalização do "
             "ensino infantil – Propag"},
    {"2303", "2303-Identificação dos investimentos em infraestrutura para universalização da "
             "educação em tempo integral – Propag"},
    {"2304", "2304-Identificação dos investimentos em adaptação às mudanças climáticas – Propag "},
    {"2305", "2305-Identificação dos investimentos em universidades estaduais – Propag"},
    {"2306", "2306-Identificação dos investimentos em saneamento – Propag"},
    {"2307", "2307-Identificação dos investimentos em habitação – Propag"},
    {"2308", "2308-Identificação dos investimentos em transportes – Propag"},
    {"2309", "2309-Identificação dos investimentos em segurança pública – Propag "},
    {"3101", "3101-Identificação das transferências da União para enfrentamento à calamidade "
             "pública."},
    {"3110", "3110-Transf.União Emenda Parlam. individual"},
    {"3111", "3111-Transf.União Emenda Parlam. individual-Calamidade Pública"},
    {"3120", "3120-Transf.União Emenda Parlam. bancada"},
    {"3121", "3121-Transf.União Emenda Parlam. bancada-Calamidade Pública"},
    {"3130", "3130-Transf.União Emenda Parlam. comissão"},
    {"3140", "3140-Transf.União Emenda Parlam. relator"},
    {"3201", "3201-Identificação das transferências do Estado para enfrentamento à calamidade "
             "pública."},
    {"3202", "3202-Identificação das transferências de municípios e de demais instituições para "
             "enfrentamento à calamidade pública."},
    {"3210", "3210-Transf.Estados Emenda Parlam. individual"},
    {"3211", "3211-Transf.Estados Emenda Parlam. individual-Calamidade Pública"},
    {"3211r", "3211-Transf.Estados Emenda Parlam. individual - Calamidade Pública"},
    {"3220", "3220-Transf.Estados Emenda Parlam. bancada"},
    {"3221", "3221-Transf.Estados Emenda Parlam. bancada-Calamidade Pública"},
    {"5001", "5001-Identificação das receitas de compensação de precatórios com dívida ativa - "
             "Art. 105 ADCT - CF, de 1988."},
};

// Three-digit source groups.
constexpr const char* kConjuntoA =
    "500 501 502 540 541 542 543 544 550 551 552 553 571 572 574 576 621 622 632 633 634 701 702 "
    "705 710 718 722 748 750 751 753 754 755 756 757 758 760 800 801 802 803 804 860 861 862 869 "
    "880";
// Sets A and B are used as exclusions: a group missing from them, even an empty or unknown one, is
// offered the amendment complements. Group 570 is in B but not in A, so an expense of 2025 gets
// 3110 to 3140 and none of 3210 to 3221.
constexpr const char* kConjuntoB =
    "500 501 502 540 541 542 543 544 550 551 552 553 570 572 574 600 601 602 603 604 622 631 633 "
    "662 700 702 704 706 707 708 709 712 713 714 718 722 747 750 751 752 753 755 756 757 758 760 "
    "800 801 802 803 804 860 861 862 869 880 898";
// The C sets, D and E are used the other way round from A and B: being in them grants the
// complement.
constexpr const char* kConjuntoCDespesa =
    "503 551 552 553 569 600 601 602 603 660 700 706 711 747 749 759";
// Differs from the expense set by lacking 553 and 569 and by having 631.
constexpr const char* kConjuntoCReceita =
    "503 551 552 600 601 602 603 631 660 700 706 711 747 749 759";
// Holds what the expense and revenue sets share, less 503.
constexpr const char* kConjuntoCCombo = "551 552 600 601 602 603 660 700 706 711 747 749 759";
// C, D and E overlap on 749 and 759, so an expense of group 749 in 2024 gets 3101, 3201 and 3202
// together.
constexpr const char* kConjuntoD = "576 621 632 661 701 710 748 749 759";
constexpr const char* kConjuntoE = "501 622 633 662 702 703 749 759";

// The record as the rules see it: the source group, the nature digits and the rest.
struct Caso
{
    // Characters two to four of the source without dots; shorter or empty when the source is too
    // short, and then it equals no three-digit group.
    QString grupo;
    // Without dots, and compared by prefix, so a rule can name a whole branch with few digits.
    QString natureza;
    // Only its first two characters matter to the rules, and only on expenses.
    QString funcao;
    // Only the value 8 is looked at, by livreComPrevidencia.
    int indicador;
    QString estado;
    int ano;
};

// Matches whole words, so "50" is not found in "500 501". Lists need exactly one space between
// items: a doubled one would make an empty value count as a member.
bool em(const QString& valor, const char* lista)
{
    return QString::fromLatin1(lista).split(QLatin1Char(' ')).contains(valor);
}

// Prefixes may differ in length: "1321" takes in 13210101 but not 13220101. A doubled space in the
// list would yield an empty prefix, which matches whatever the value holds.
bool comecaCom(const QString& valor, const char* prefixos)
{
    for (const QString& prefixo : QString::fromLatin1(prefixos).split(QLatin1Char(' ')))
        if (valor.startsWith(prefixo))
            return true;
    return false;
}

// Tested by the rules of both pension plans, so an expense of group 500 with indicator 8 gets 1111
// 1121 and then 2111 2121.
bool livreComPrevidencia(const Caso& c)
{
    return em(c.grupo, "500 501 502") && c.indicador == 8;
}

// 804 is left out because it has its own rule in each table that uses this one. An expense of
// group 802 in 2025 passes here and in the "802 804" rule, so it gets 2211 followed by 1111 1121
// 2111 2121.
bool grupo80(const Caso& c)
{
    return c.grupo.left(2) == QLatin1String("80") && c.grupo != QLatin1String("804");
}

// Upper year of a rule with no end; the comparison is inclusive.
constexpr int kSempre = INT_MAX;

// One rule: the years it applies to, its condition and the keys of the complements it appends.
struct Regra
{
    // Both years are inclusive, so 2024 to 2024 means that single year.
    int anoDe;
    int anoAte;
    // A plain function pointer: a lambda used here can capture nothing and must decide from the
    // Caso alone.
    bool (*condicao)(const Caso&);
    // Keys of kTextos separated by single spaces, appended in this order. A key without an entry
    // there would show an empty text.
    const char* complementos;
};

constexpr const char* kPropag = "2301 2302 2303 2304 2305 2306 2307 2308 2309";

// The years stay open here because complementosDaLista uses this table only before 2022. The four
// conditions exclude one another, so at most one rule applies, and "0" comes from the rules
// themselves instead of being put first by the caller.
const Regra kAntesDe2022[] = {
    {0, kSempre, [](const Caso& c) { return c.grupo == QLatin1String("410"); },
     "1111a 1121a 1123a 0"},
    {0, kSempre, [](const Caso& c) { return c.grupo == QLatin1String("420"); },
     "2111a 2121a 2123a 0"},
    {0, kSempre, [](const Caso& c) { return c.grupo == QLatin1String("550"); }, "3110"},
    {0, kSempre,
     [](const Caso& c) {
         // Groups starting with 97 match no rule of this table and get an empty list.
         return !em(c.grupo, "410 420 550") && c.grupo.left(2) != QLatin1String("97");
     },
     "0 3110 3120"},
};

// Rules add up, they are not alternatives. In 2025, group 500 with function 12 and an indicator
// other than 8 gets 1001 and 1010, after the "0" the caller put first. Two rules that append the
// same code need conditions that cannot both hold, since nothing removes duplicates.
const Regra kDespesa[] = {
    {2026, kSempre, [](const Caso& c) { return c.grupo == QLatin1String("722"); }, kPropag},
    {2025, kSempre, grupo80, "2211"},
    {2025, kSempre, [](const Caso& c) { return em(c.grupo, "802 804"); }, "1111 1121 2111 2121"},
    {2025, kSempre, [](const Caso& c) { return c.grupo == QLatin1String("545"); }, "5001"},
    {0, kSempre,
     [](const Caso& c) {
         // Functions 12 and 10 split 1001 from 1002 for these groups; group 711 gets both whatever
         // its function.
         return em(c.grupo, "500 502") && c.funcao.startsWith(QLatin1String("12"));
     },
     "1001"},
    {0, kSempre,
     [](const Caso& c) {
         return em(c.grupo, "500 502") && c.funcao.startsWith(QLatin1String("10"));
     },
     "1002"},
    {0, kSempre,
     [](const Caso& c) {
         return c.grupo == QLatin1String("718") && c.funcao.startsWith(QLatin1String("12"));
     },
     "1001"},
    {0, kSempre, [](const Caso& c) { return c.grupo == QLatin1String("711"); }, "1001 1002"},
    {0, kSempre, [](const Caso& c) { return em(c.grupo, "540 541 542 543"); }, "1070"},
    {2024, kSempre, [](const Caso& c) { return em(c.grupo, "500 501 880"); }, "1010"},
    {2024, kSempre, [](const Caso& c) { return em(c.grupo, kConjuntoCDespesa); }, "3101"},
    {2024, kSempre, [](const Caso& c) { return em(c.grupo, kConjuntoD); }, "3201"},
    {2024, kSempre, [](const Caso& c) { return em(c.grupo, kConjuntoE); }, "3202"},
    {0, kSempre,
     [](const Caso& c) { return c.grupo == QLatin1String("800") || livreComPrevidencia(c); },
     "1111 1121"},
    {0, kSempre,
     [](const Caso& c) { return c.grupo == QLatin1String("801") || livreComPrevidencia(c); },
     "2111 2121"},
    {0, kSempre, [](const Caso& c) { return !em(c.grupo, kConjuntoA); }, "3110 3111 3120 3121"},
    {2025, kSempre, [](const Caso& c) { return !em(c.grupo, kConjuntoA); }, "3130 3140"},
    {2023, kSempre, [](const Caso& c) { return !em(c.grupo, kConjuntoB); }, "3210 3211 3220 3221"},
};

// The education and health complements of a revenue: the first of three cases that matches.
bool receitaEnsinoSaude(const Caso& c)
{
    // Group 711 qualifies with any nature, while 500 and 502 need one of the prefixes; 501 never
    // does.
    return c.grupo == QLatin1String("711") ||
           (em(c.grupo, "500 502") &&
            comecaCom(c.natureza, "111 95 132101 171151 171152 172150 172151 172152 172953"));
}

bool receitaEnsinoPorConvenio(const Caso& c)
{
    // Second of the three cases. Its groups part again in kReceita: 718 gets 1001 alone, 500 and
    // 502 get 1001 and 1002.
    return comecaCom(c.natureza, "171961 171962") && em(c.grupo, "500 502 718");
}

bool estadoMS(const Caso& c)
{
    return c.estado == QLatin1String("MS");
}

// Parliamentary amendments of the Union on a revenue; 722 is outside set A here.
bool receitaEmendaUniao(const Caso& c)
{
    // The alternatives start in different years, so those limits are tested here and not in the
    // rule, which is open from year 0. Group 600 with nature 19229900 fails in 2024 and passes in
    // 2025, when the 3130 3140 rule starts too.
    const int ano = c.ano;
    return (comecaCom(c.natureza, "171 241 249 1321") &&
            (c.grupo == QLatin1String("722") || !em(c.grupo, kConjuntoA))) ||
           (c.natureza.startsWith(QLatin1String("132")) && c.grupo == QLatin1String("700")) ||
           (ano >= 2023 && c.natureza.startsWith(QLatin1String("2411519")) &&
            c.grupo == QLatin1String("621")) ||
           (ano >= 2025 && c.natureza.startsWith(QLatin1String("192299")) &&
            c.grupo == QLatin1String("600")) ||
           (ano >= 2025 && estadoMS(c) && c.natureza.startsWith(QLatin1String("19220111")) &&
            em(c.grupo, "602 660"));
}

// Unlike the expense rules, many of these also look at the nature, and some at the state. The
// function is not used.
const Regra kReceita[] = {
    {2026, kSempre, [](const Caso& c) { return c.grupo == QLatin1String("722"); }, kPropag},
    {2025, kSempre, grupo80, "2211"},
    {2025, kSempre, [](const Caso& c) { return em(c.grupo, "802 804"); }, "1111 1121 2111 2121"},
    {2025, kSempre,
     [](const Caso& c) {
         return c.grupo == QLatin1String("545") && comecaCom(c.natureza, "1715 1751 171956");
     },
     "5001"},
    {2024, kSempre,
     [](const Caso& c) {
         // Cuts one branch out of the wider prefix 1321: for group 600 in 2024, nature 13210101
         // gets 3101 and 13210401 does not. The 3201 and 3202 rules make no such cut.
         return em(c.grupo, kConjuntoCReceita) && comecaCom(c.natureza, "171 241 249 1321") &&
                !c.natureza.startsWith(QLatin1String("132104"));
     },
     "3101"},
    {2025, kSempre,
     [](const Caso& c) {
         // This nature is under none of the prefixes of the rule above, so 3101 cannot be appended
         // twice.
         return estadoMS(c) && em(c.grupo, "602 660") &&
                c.natureza.startsWith(QLatin1String("19220111"));
     },
     "3101"},
    {2024, kSempre,
     [](const Caso& c) { return em(c.grupo, kConjuntoD) && comecaCom(c.natureza, "172 242 1321"); },
     "3201"},
    {2024, kSempre,
     [](const Caso& c) { return em(c.grupo, kConjuntoE) && comecaCom(c.natureza, "173 243 1321"); },
     "3202"},
    {0, kSempre,
     [](const Caso& c) {
         return em(c.grupo, "540 541 542") && comecaCom(c.natureza, "1715 1751 1321");
     },
     "1070"},
    {2025, kSempre,
     [](const Caso& c) {
         // 192251 lies outside the prefixes of the rule above, which keeps 1070 from appearing
         // twice for group 540.
         return c.grupo == QLatin1String("540") && c.natureza.startsWith(QLatin1String("192251"));
     },
     "1070"},
    {0, kSempre, [](const Caso& c) { return receitaEmendaUniao(c); }, "3110 3111 3120 3121"},
    {2025, kSempre, [](const Caso& c) { return receitaEmendaUniao(c); }, "3130 3140"},
    {2023, kSempre,
     [](const Caso& c) {
         // 722 belongs to set B and 706 does too, so each is let in by name; 706 only under the
         // two longer prefixes. The key 3211r changes the wording shown, while the code stays
         // 3211.
         return (comecaCom(c.natureza, "172 242 1321") &&
                 (c.grupo == QLatin1String("722") || !em(c.grupo, kConjuntoB))) ||
                (comecaCom(c.natureza, "1321010 1321020") && c.grupo == QLatin1String("706"));
     },
     "3210 3211r 3220 3221"},
    {0, kSempre, receitaEnsinoSaude, "1001 1002"},
    {0, kSempre,
     [](const Caso& c) {
         // This rule and the next two repeat the negated earlier tests because aplica does not
         // stop at a match. Without them a record could take more than one of the three cases.
         // Only 718 is left to match here.
         return !receitaEnsinoSaude(c) && receitaEnsinoPorConvenio(c) && !em(c.grupo, "500 502");
     },
     "1001"},
    {0, kSempre,
     [](const Caso& c) {
         return !receitaEnsinoSaude(c) && receitaEnsinoPorConvenio(c) && em(c.grupo, "500 502");
     },
     "1001 1002"},
    {0, kSempre,
     [](const Caso& c) {
         // Third case, reached only when both education tests fail. Group 500 with indicator 8 and
         // nature 17196101 gets 1001 1002 and not this pair; the 2111 2121 rule further down has
         // no such guard and still applies to it.
         return !receitaEnsinoSaude(c) && !receitaEnsinoPorConvenio(c) &&
                (c.grupo == QLatin1String("800") || livreComPrevidencia(c));
     },
     "1111 1121"},
    {2024, kSempre,
     [](const Caso& c) {
         // receitaEnsinoSaude does not accept this nature, so 1002 is not repeated.
         return estadoMS(c) && c.grupo == QLatin1String("500") &&
                c.natureza.startsWith(QLatin1String("19229901"));
     },
     "1002"},
    {2024, kSempre, [](const Caso& c) { return em(c.grupo, "500 501 880"); }, "1010"},
    {0, kSempre,
     [](const Caso& c) { return c.grupo == QLatin1String("801") || livreComPrevidencia(c); },
     "2111 2121"},
    {2024, 2024,
     [](const Caso& c) {
         // Closed at 2024: from 2025 receitaEmendaUniao covers this state and group, with the
         // narrower nature 19220111.
         return estadoMS(c) && c.grupo == QLatin1String("660") &&
                c.natureza.startsWith(QLatin1String("1922"));
     },
     "3110"},
};

// The combo offers ten codes for each plan, where the list rules offer only the first two.
constexpr const char* kCapitalizacao = "1111 1121 1122 1123 1124 1125 1131 1132 1141 1151";
constexpr const char* kReparticao = "2111 2121 2122 2123 2124 2125 2131 2132 2141 2151";

// With no nature, function, state or origin tested, the choice depends on year, group and
// indicator alone. The first rule holds for every case, so "0" leads the result, for group 722 as
// well.
const Regra kCombo[] = {
    {0, kSempre, [](const Caso&) { return true; }, "0"},
    {2026, kSempre, [](const Caso& c) { return c.grupo == QLatin1String("722"); }, kPropag},
    {2025, kSempre, grupo80, "2211"},
    {2025, kSempre, [](const Caso& c) { return c.grupo == QLatin1String("804"); },
     "1111 1121 2111 2121"},
    {2025, kSempre, [](const Caso& c) { return c.grupo == QLatin1String("545"); }, "5001"},
    {2024, kSempre, [](const Caso& c) { return em(c.grupo, "500 501 880"); }, "1010"},
    {2024, kSempre, [](const Caso& c) { return em(c.grupo, kConjuntoCCombo); }, "3101"},
    {2024, kSempre, [](const Caso& c) { return em(c.grupo, kConjuntoD); }, "3201"},
    {2024, kSempre, [](const Caso& c) { return em(c.grupo, kConjuntoE); }, "3202"},
    {0, kSempre, [](const Caso& c) { return em(c.grupo, "500 502 711"); }, "1001 1002"},
    {0, kSempre, [](const Caso& c) { return c.grupo == QLatin1String("718"); }, "1001"},
    {0, kSempre, [](const Caso& c) { return em(c.grupo, "540 541 542 543"); }, "1070"},
    {0, kSempre,
     [](const Caso& c) { return c.grupo == QLatin1String("800") || livreComPrevidencia(c); },
     kCapitalizacao},
    {0, kSempre,
     [](const Caso& c) { return c.grupo == QLatin1String("801") || livreComPrevidencia(c); },
     kReparticao},
    {0, kSempre, [](const Caso& c) { return !em(c.grupo, kConjuntoA); }, "3110 3111 3120 3121"},
    {2025, kSempre, [](const Caso& c) { return !em(c.grupo, kConjuntoA); }, "3130 3140"},
    {2023, kSempre, [](const Caso& c) { return !em(c.grupo, kConjuntoB); }, "3210 3211 3220 3221"},
};

// A key with no entry gives a null string and no error.
QString textoDaChave(const QString& chave)
{
    for (const TextoComplemento& t : kTextos)
        if (chave == QLatin1String(t.chave))
            return QString::fromUtf8(t.texto);
    return QString();
}

// Fills textos and codigos in step, so the same index in both speaks of the same complement. An
// unknown key still takes a place in each, which keeps them aligned.
void oferece(ComplementosFonteSTN& lista, const char* chaves)
{
    for (const QString& chave : QString::fromLatin1(chaves).split(QLatin1Char(' '))) {
        lista.textos.append(textoDaChave(chave));
        QString codigo = chave;
        // "3211r" becomes "3211" and "0" stays as it is; the emptiness test keeps back() off an
        // empty string.
        while (!codigo.isEmpty() && !codigo.back().isDigit())
            codigo.chop(1);
        lista.codigos.append(codigo);
    }
}

// Goes on after a match, so every rule that holds contributes. The year is checked first, and the
// condition is not called outside its years.
void aplica(ComplementosFonteSTN& lista, std::span<const Regra> regras, const Caso& caso)
{
    for (const Regra& regra : regras)
        if (caso.ano >= regra.anoDe && caso.ano <= regra.anoAte && regra.condicao(caso))
            oferece(lista, regra.complementos);
}

Caso casoDa(const EntradaComplemento& entrada)
{
    // remove() changes the string in place, hence the copy of the const input.
    const QString fonte = QString(entrada.fonte).remove(QLatin1Char('.'));
    // Skips the first digit of the source: "1.500.0000" becomes "15000000" and gives group 500.
    return Caso{fonte.mid(1, 3), QString(entrada.natureza).remove(QLatin1Char('.')),
                entrada.funcao,  entrada.indicador,
                entrada.estado,  entrada.ano};
}

} // namespace

// False for an empty list as well as for one holding only "0", so it does not tell these two
// apart.
bool ComplementosFonteSTN::restrito() const
{
    for (const QString& codigo : codigos)
        if (codigo != QLatin1String("0"))
            return true;
    return false;
}

// From 2022 on, an origin other than exactly "D" or "R" gets an empty list.
ComplementosFonteSTN complementosDaLista(const EntradaComplemento& entrada)
{
    ComplementosFonteSTN lista;
    const Caso caso = casoDa(entrada);
    if (entrada.ano < 2022) {
        aplica(lista, kAntesDe2022, caso);
        return lista;
    }
    const bool despesa = entrada.origem == QLatin1String("D");
    const bool receita = entrada.origem == QLatin1String("R");
    // An expense of group 722 gets no "0": its list is empty from 2022 to 2025 and holds only the
    // nine kPropag codes from 2026. A revenue of that group keeps the "0".
    if (receita || (despesa && caso.grupo != QLatin1String("722")))
        oferece(lista, "0");
    if (despesa)
        aplica(lista, kDespesa, caso);
    else if (receita)
        aplica(lista, kReceita, caso);
    return lista;
}

ComplementosFonteSTN complementosDoCombo(const EntradaComplemento& entrada)
{
    ComplementosFonteSTN lista;
    // Before 2022 the combo is empty, without even the "0"; the older complements come only from
    // complementosDaLista.
    if (entrada.ano >= 2022)
        aplica(lista, kCombo, casoDa(entrada));
    return lista;
}
