// Fonte STN complement lists.
#include "PCASPBancos.h"

#include "pcasp/ComplementoFonteSTN.h"
#include "support/QtPrinters.h"

namespace {

// One row of the rule table. The fields from fonte to state are the input of the lookup, and codes
// is the expected answer in the expected order. An empty codes string means that no code at all is
// offered, which differs from "0", the code that stands for "not applicable".
struct ListCase
{
    const char* what;
    int year;
    const char* state;
    const char* origem; // null: the combo
    const char* fonte;
    const char* funcao;
    const char* natureza;
    // In the rows below, 8 adds the codes 1111 1121 2111 2121 to what the same input offers with
    // 0; compare the two rows of 2023 for source 500 and function 10.301.
    int indicador;
    const char* codes; // offered codes, blank-separated
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ListCase. Without it a failing case would be shown as raw bytes instead of its description.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.what;
}

// Runs the lookup that the row asks for. A null origem selects the combo, while any text, even an
// unknown origin such as "X", selects the list.
ComplementosFonteSTN complementos(const ListCase& c)
{
    // The values are positional: source, origin, function, nature, indicator, year, state. Five of
    // them are strings, so a swapped pair would still compile and only show up as wrong codes.
    const EntradaComplemento entrada{QString::fromUtf8(c.fonte),
                                     QString::fromLatin1(c.origem ? c.origem : ""),
                                     QString::fromUtf8(c.funcao),
                                     QString::fromUtf8(c.natureza),
                                     c.indicador,
                                     c.year,
                                     QString::fromLatin1(c.state)};
    return c.origem ? complementosDaLista(entrada) : complementosDoCombo(entrada);
}

class Complements : public testing::TestWithParam<ListCase>
{
};

// Checks one row in three respects: the codes and their order, the text paired with each code, and
// the restrito() flag derived from them.
TEST_P(Complements, OfferTheCodesOfTheRules)
{
    const ListCase& c = GetParam();
    const ComplementosFonteSTN lista = complementos(c);
    // SkipEmptyParts turns an empty codes string into an empty list. Without it the split would
    // give one empty string, and the rows that expect no codes would fail.
    const QStringList expected =
        QString::fromLatin1(c.codes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(lista.codigos, expected);
    // codigos and textos are parallel lists. This is an ASSERT because the loop below indexes
    // textos with the positions of codigos and must not run when the lengths differ.
    ASSERT_EQ(lista.textos.size(), lista.codigos.size());
    // Each text starts with its code and a hyphen, as in "1111-". Code "0" is the exception: it is
    // shown with four digits, as "0000-".
    for (qsizetype i = 0; i < lista.codigos.size(); ++i)
        EXPECT_TRUE(lista.textos[i].startsWith(lista.codigos[i] == QLatin1String("0")
                                                   ? QStringLiteral("0000-")
                                                   : lista.codigos[i] + QLatin1Char('-')))
            << lista.textos[i].toStdString();
    // The list is restricted when it offers something besides "0". "0 3110" gives 2 > 1 and "3110"
    // gives 1 > 0, both true; an empty list gives 0 > 0, which is false.
    EXPECT_EQ(lista.restrito(), expected.size() > (expected.contains(QStringLiteral("0")) ? 1 : 0));
}

// Many rows differ from a neighbour in little, to pin down one rule. Origin X on source 1.500 gets
// three codes in 2021 and none in 2023; expense 1.722 gets none in 2022 and nine in 2026. The
// position of "0" matters too: it comes last in the 2021 pension groups and first elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Rules, Complements,
    testing::Values(
        ListCase{"2021 pension group 410", 2021, "MG", "D", "2.410", "", "", 0, "1111 1121 1123 0"},
        ListCase{"2021 pension group 420", 2021, "MG", "R", "2.420", "", "", 0, "2111 2121 2123 0"},
        ListCase{"2021 group 550", 2021, "MG", "D", "1.550", "", "", 0, "3110"},
        ListCase{"2021 group 970", 2021, "MG", "D", "2.970", "", "", 0, ""},
        ListCase{"2021 any origin", 2021, "MG", "X", "1.500", "", "", 0, "0 3110 3120"},
        ListCase{"2023 origin X", 2023, "MG", "X", "1.500", "", "", 0, ""},
        ListCase{"2022 expense 722", 2022, "MG", "D", "1.722", "", "", 0, ""},
        ListCase{"2026 expense 722", 2026, "MG", "D", "1.722", "", "", 0,
                 "2301 2302 2303 2304 2305 2306 2307 2308 2309"},
        ListCase{"2023 expense 500 health", 2023, "MG", "D", "1.500", "10.301", "", 0, "0 1002"},
        ListCase{"2023 expense 500 health, pensions", 2023, "MG", "D", "1.500", "10.301", "", 8,
                 "0 1002 1111 1121 2111 2121"},
        ListCase{"2023 expense 711", 2023, "MG", "D", "1.711", "", "", 0,
                 "0 1001 1002 3110 3111 3120 3121 3210 3211 3220 3221"},
        ListCase{"2025 expense 802", 2025, "MG", "D", "1.802", "", "", 0,
                 "0 2211 1111 1121 2111 2121"},
        ListCase{"2025 expense 545", 2025, "MG", "D", "1.545", "", "", 0,
                 "0 5001 3110 3111 3120 3121 3130 3140 3210 3211 3220 3221"},
        ListCase{"2024 expense 500 education", 2024, "MG", "D", "1.500.1001", "12.361", "", 0,
                 "0 1001 1010"},
        ListCase{"2024 expense 621 state calamity", 2024, "MG", "D", "1.621", "", "", 0,
                 "0 3201 3210 3211 3220 3221"},
        ListCase{"2024 revenue MS 660 1922", 2024, "MS", "R", "1.660", "", "1922.01.01", 0,
                 "0 3110"},
        ListCase{"2025 revenue MS 660 19220111", 2025, "MS", "R", "1.660", "", "1922.01.11", 0,
                 "0 3101 3110 3111 3120 3121 3130 3140"},
        ListCase{"2023 revenue 711 transfer", 2023, "MG", "R", "1.711", "", "1321.01.0.1", 0,
                 "0 3110 3111 3120 3121 3210 3211 3220 3221 1001 1002"},
        ListCase{"2022 revenue 500 taxes", 2022, "MG", "R", "1.500", "", "1112.50.0.1", 0,
                 "0 1001 1002"},
        ListCase{"2022 revenue 718 agreement", 2022, "MG", "R", "1.718", "", "1719.61.0.1", 0,
                 "0 1001"},
        ListCase{"2022 revenue 500 pensions", 2022, "MG", "R", "1.500", "", "1999.99", 8,
                 "0 1111 1121 2111 2121"},
        ListCase{"2024 revenue 501", 2024, "MG", "R", "1.501", "", "1999.99", 0, "0 1010"},
        ListCase{"2021 combo", 2021, "MG", nullptr, "1.500", "", "", 0, ""},
        ListCase{"2025 combo 802", 2025, "MG", nullptr, "1.802", "", "", 0, "0 2211"},
        ListCase{"2025 combo 804", 2025, "MG", nullptr, "1.804", "", "", 0,
                 "0 1111 1121 2111 2121"},
        ListCase{"2023 combo 800", 2023, "MG", nullptr, "1.800", "", "", 0,
                 "0 1111 1121 1122 1123 1124 1125 1131 1132 1141 1151"},
        ListCase{"2024 combo 500", 2024, "MG", nullptr, "1.500", "", "", 0, "0 1010 1001 1002"},
        ListCase{"2024 combo 703", 2024, "MG", nullptr, "1.703", "", "", 0,
                 "0 3202 3110 3111 3120 3121 3210 3211 3220 3221"}));

// The same code can have different texts by origin and year, so the texts cannot be merged into
// one table keyed by code. 3211 has blanks around its last hyphen for revenue, but none for
// expense or in the combo, and 1111 reads differently in 2021 and 2025. The comparison is exact,
// down to the trailing blank of 2309.
TEST(ComplementTexts, KeepTheirOwnWording)
{
    auto texto = [](const char* origem, int year, const char* fonte, const char* natureza,
                    const char* codigo) {
        const EntradaComplemento entrada{QString::fromLatin1(fonte),
                                         QString::fromLatin1(origem ? origem : ""),
                                         QString(),
                                         QString::fromLatin1(natureza),
                                         0,
                                         year,
                                         QStringLiteral("MG")};
        const ComplementosFonteSTN lista =
            origem ? complementosDaLista(entrada) : complementosDoCombo(entrada);
        // A code that is not offered gives indexOf -1, and value(-1) gives an empty string, so the
        // comparison fails with a readable message instead of reading out of range.
        return lista.textos.value(lista.codigos.indexOf(QString::fromLatin1(codigo)));
    };
    EXPECT_EQ(texto("R", 2023, "1.711", "1321.01", "3211"),
              QStringLiteral("3211-Transf.Estados Emenda Parlam. individual - Calamidade Pública"));
    EXPECT_EQ(texto("D", 2023, "1.711", "", "3211"),
              QStringLiteral("3211-Transf.Estados Emenda Parlam. individual-Calamidade Pública"));
    EXPECT_EQ(texto(nullptr, 2023, "1.711", "", "3211"),
              QStringLiteral("3211-Transf.Estados Emenda Parlam. individual-Calamidade Pública"));
    EXPECT_EQ(texto("D", 2021, "2.410", "", "1111"),
              QStringLiteral("1111-Plano Previdênciario - Poder Executivo"));
    EXPECT_EQ(texto("D", 2025, "1.802", "", "1111"),
              QStringLiteral("1111-Benefícios previdenciários - Poder Executivo – Fundo em "
                             "Capitalização (Plano Previdenciário)"));
    EXPECT_EQ(
        texto("D", 2026, "1.722", "", "2309"),
        QStringLiteral("2309-Identificação dos investimentos em segurança pública – Propag "));
    EXPECT_EQ(texto("D", 2022, "1.500", "", "0"), QStringLiteral("0000-Não se Aplica"));
}

// A grid of the screens with its field names and the pick lists it received.
class Grade : public GradeListaEscolha
{
public:
    explicit Grade(QStringList campos) : campos(std::move(campos)) {}
    int quantidadeColunas() const override { return static_cast<int>(campos.size()); }
    // value() answers an empty name for a column outside the grid, which matches no field.
    QString campoDaColuna(int coluna) const override { return campos.value(coluna); }
    void defineListaEscolha(int coluna, const QStringList& textos) override
    {
        listas[coluna] = textos;
    }
    QStringList campos;
    // Keyed by column, so its size tells how many columns received a list and a missing key shows
    // that a column was left alone.
    std::map<int, QStringList> listas;
};

// Starts with the item "antigo", so that a test can tell a combo that was left untouched from one
// that was emptied or refilled.
class Combo : public CaixaCombinacao
{
public:
    void substituiItens(const QStringList& textos) override { itens = textos; }
    QStringList itens{QStringLiteral("antigo")};
};

class Delivery : public BancosPCASP
{
};

// A string list receives bare codes, and a grid receives full texts in its description column. The
// return value tells about the codes found, not about the delivery.
TEST_F(Delivery, AStringListGetsCodesAGridColumnTexts)
{
    const auto pcasp = create(QStringLiteral("MG")); // 2025
    ListaCodigosComplemento codigos;
    // The old item must be gone afterwards: the codes replace the content and are not appended to
    // it.
    codigos.itens = QStringList{QStringLiteral("velho")};
    EXPECT_TRUE(pcasp->CarregaComplementoFonteSTN(&codigos, QStringLiteral("1.500"),
                                                  QStringLiteral("D"), QStringLiteral("10.301"),
                                                  QString(), 0));
    EXPECT_EQ(codigos.itens, (QStringList{"0", "1002", "1010"}));

    Grade grade(
        {QStringLiteral("FICHA"), QStringLiteral("desc_compfr_stn"), QStringLiteral("COMPFR_STN")});
    EXPECT_TRUE(pcasp->CarregaComplementoFonteSTN(&grade, QStringLiteral("1.500"),
                                                  QStringLiteral("D"), QStringLiteral("10.301"),
                                                  QString(), 0));
    // Just one column is filled: column 1, the description, whose name is found although it is in
    // lower case. COMPFR_STN in column 2 gets nothing from this call.
    ASSERT_EQ(grade.listas.size(), 1u);
    // Position 1 is code 1002, because position 0 holds the entry for "0".
    EXPECT_EQ(grade.listas[1].value(1),
              QStringLiteral("1002-Identificação das despesas com ações e serviços públicos de "
                             "saúde"));

    // The combo is no target of the list, nor a string list of the combo's.
    Combo combo;
    EXPECT_TRUE(pcasp->CarregaComplementoFonteSTN(&combo, QStringLiteral("1.500"),
                                                  QStringLiteral("D"), QString(), QString(), 0));
    EXPECT_EQ(combo.itens, QStringList{QStringLiteral("antigo")});
    EXPECT_TRUE(pcasp->CarregaComboComplementoFonteSTN(&codigos, QStringLiteral("1.500"), 0));
    // These are still the codes of the first call, so the combo's method returned true without
    // touching the string list.
    EXPECT_EQ(codigos.itens, (QStringList{"0", "1002", "1010"}));
    // Without a control nothing is delivered; the answer stays.
    EXPECT_TRUE(pcasp->CarregaComplementoFonteSTN(nullptr, QStringLiteral("1.500"),
                                                  QStringLiteral("D"), QString(), QString(), 0));
}

// The column rule is the reverse of the list's: here COMPFR_STN is filled and the description
// column is not.
TEST_F(Delivery, TheComboTakesTextsAndOnlyTheCodeColumnOfAGrid)
{
    const auto pcasp = create(QStringLiteral("MG"));
    Combo combo;
    EXPECT_TRUE(pcasp->CarregaComboComplementoFonteSTN(&combo, QStringLiteral("1.802"), 0));
    EXPECT_EQ(combo.itens.size(), 2);
    EXPECT_EQ(combo.itens.value(1),
              QStringLiteral("2211-Benefícios previdenciários -Militares SPSM."));

    Grade descricao({QStringLiteral("DESC_COMPFR_STN")});
    EXPECT_TRUE(pcasp->CarregaComboComplementoFonteSTN(&descricao, QStringLiteral("1.802"), 0));
    // The call above still returned true, although this grid has no column that could take the
    // texts.
    EXPECT_TRUE(descricao.listas.empty());
    Grade codigo({QStringLiteral("DESC_COMPFR_STN"), QStringLiteral("Compfr_Stn")});
    EXPECT_TRUE(pcasp->CarregaComboComplementoFonteSTN(&codigo, QStringLiteral("1.802"), 0));
    // The column is found under the mixed-case name, and gets the same two texts as the combo: "0"
    // and 2211.
    EXPECT_EQ(codigo.listas[1].size(), 2);

    // Before 2022 the combo is emptied.
    const auto of2021 = create(QStringLiteral("MG"), QStringLiteral("2021"));
    // The combo still holds the two texts of the first call, so its being empty afterwards proves
    // that it was cleared.
    EXPECT_FALSE(of2021->CarregaComboComplementoFonteSTN(&combo, QStringLiteral("1.500"), 0));
    EXPECT_TRUE(combo.itens.isEmpty());
}

TEST_F(Delivery, ABlankSourceOrABadExerciseGivesFalse)
{
    Combo combo;
    const auto pcasp = create(QStringLiteral("MG"));
    // A source of only blanks and a dot counts as blank. It gives false like the year 2021 does,
    // but leaves the combo's items as they were.
    EXPECT_FALSE(pcasp->CarregaComboComplementoFonteSTN(&combo, QStringLiteral(" . "), 0));
    EXPECT_EQ(combo.itens, QStringList{QStringLiteral("antigo")});
    ListaCodigosComplemento codigos;
    EXPECT_FALSE(pcasp->CarregaComplementoFonteSTN(&codigos, QStringLiteral("."),
                                                   QStringLiteral("D"), QString(), QString(), 0));

    // An object without an exercise cannot read the year: the failure stays inside.
    const auto vazio = TPCASP::CreateVazio();
    EXPECT_FALSE(vazio->CarregaComboComplementoFonteSTN(&combo, QStringLiteral("1.500"), 0));
    EXPECT_FALSE(vazio->CarregaComplementoFonteSTN(&codigos, QStringLiteral("1.500"),
                                                   QStringLiteral("D"), QString(), QString(), 0));
    // The failed call must not clear the control first: the old item survives it.
    EXPECT_EQ(combo.itens, QStringList{QStringLiteral("antigo")});
}

} // namespace
