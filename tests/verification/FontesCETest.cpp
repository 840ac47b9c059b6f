/*
 * Compares the CE lists with code tables written out below, then loads them year by year and
 * counts the stored rows. The compact strings are expanded by codigos, and later tables are
 * derived from earlier ones by inserting the added codes. The list tests check codes, order, twins
 * and texts without a database. The load tests build on them: they start mostly from empty tables,
 * plant or change rows, and use the counts of five tables to tell which blocks were written,
 * skipped or cut short.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <map>

// The Ceará tables: the lists of the data file against the court's table, and the loads of each
// year branch on the sample database.

namespace {

using carga::Lista;
using cargateste::codigos;
using cargateste::codigosDe;
using cargateste::descricoes;
using cargateste::inserindo;

const carga::Listas& ce()
{
    return carga::listas(QStringLiteral("fontes_ce"));
}

// A range such as 111-115 stands for five codes. 410 and 420 appear twice on purpose: the list has
// 47 rows but only 45 different groups, which is the number the load leaves in VINGRUPO.
const char* const kGrupos2019 =
    "001, 090, 111-115, 120-125, 130, 140, 190, 211-215, 220, 230, 240, 290, 311, 312, 390, 410, "
    "410, 420, 420, 430, 510, 520, 530, 540, 610, 620, 630, 920, 930, 940, 950, 979, 980, 990";
// The 47 rows of 2019 less the two repeats, plus 961, 962, 971 and 972, make 49.
const char* const kGrupos2021 =
    "001, 090, 111-115, 120-125, 130, 140, 190, 211-215, 220, 230, 240, 290, 311, 312, 390, 410, "
    "420, 430, 510, 520, 530, 540, 610, 620, 630, 920, 930, 940, 950, 961, 962, 971, 972, 979, "
    "980, 990";
// Ten digits: the use, the three digits of the group and six more. 1410013101 is use 1, group 410
// and the rest 013101. The list has 62 codes, all of use 1.
const char* const kDetalhes2019 =
    "1001000000, 1090000000, 1111000000, 1112000000, 1113000000, 1114000000, 1115000000, "
    "1120000000, 1121000000, 1122000000, 1123000000, 1124000000, 1125000000-1125000002, "
    "1130000000, 1140000000, 1190000000, 1211000000, 1212000000, 1213000000, 1214000000, "
    "1215000000, 1220000000-1220000002, 1230000000, 1240000000, 1290000000, 1311000000, "
    "1312000000-1312000002, 1390000000, 1390000001, 1410013101, 1410013102, 1410023101, "
    "1410023102, 1420013101, 1420013102, 1420023101, 1420023102, 1430000000, 1510000000, "
    "1520000000, 1530000000, 1540000000, 1610000000, 1620000000, 1630000000, 1920000000, "
    "1930000000, 1940000000, 1940000001, 1950000000, 1979000000, 1980000000, "
    "1990000000-1990000003";
// Only the 90 codes of use 1 are written out. The other half of the list follows from them and is
// checked by the twin test.
const char* const kDetalhes2022 =
    "1500000000, 1500100100, 1500100200, 1501000000, 1540000000, 1540107000, 1541000000, "
    "1541107000, 1542000000, 1542107000, 1543000000, 1543107000, 1544000000, 1550000000, "
    "1551000000, 1552000000, 1553000000, 1569000000, 1570000000, 1571000000, 1572000000, "
    "1573000000, 1574000000, 1575000000, 1576000000, 1599000000, 1600000000, 1601000000, "
    "1602000000, 1603000000, 1621000000, 1622000000, 1631000000, 1632000000, 1633000000, "
    "1634000000, 1635000000, 1636000000, 1659000000, 1660000000, 1661000000, "
    "1665000000-1665000003, 1669000000, 1700000000, 1701000000, 1702000000, 1703000000, "
    "1704000000, 1705000000, 1706000000, 1707000000, 1708000000, 1709000000, 1710000000, "
    "1749000000, 1749000001, 1750000000, 1751000000, 1752000000, 1753000000, 1754000000, "
    "1755000000, 1756000000, 1757000000, 1758000000, 1759000000, 1760000000, 1761000000, "
    "1799000000, 1800111101, 1800112101, 1800111102, 1800112102, 1801211101, 1801212101, "
    "1801211102, 1801212102, 1802000000, 1803000000, 1860000000, 1861000000, 1862000000, "
    "1869000000, 1880000000, 1899000000-1899000002";
// 760 and 803 are absent although the details 1760000000 and 1803000000 exist in the same year.
// The composition test below allows for these two.
const char* const kFonGrupos2022 =
    "500, 501, 540-544, 550-553, 569-576, 599-603, 621, 622, 631-636, 659-661, 665, 669, 700-710, "
    "749-759, 761, 799-802, 860-862, 869, 880, 898, 899";
// 14 groups more than in 2022: 502, 604, 605, 662, 712 to 719, 760 and 803, so 71 becomes 85.
// There is no 711.
const char* const kFonGrupos2023 =
    "500-502, 540-544, 550-553, 569-576, 599-605, 621, 622, 631-636, 659-662, 665, 669, "
    "700-710, 712-719, 749-761, 799-803, 860-862, 869, 880, 898, 899";

// The four new codes go in behind 1950000000, which keeps the list in ascending order. 62 + 4 = 66
// codes of use 1, half of the 132 rows.
QStringList detalhes2021()
{
    return inserindo(codigos(kDetalhes2019), "1950000000",
                     {"1961000000", "1962000000", "1971000000", "1972000000"});
}

// Eleven codes are added to the 90 of 2022, each behind its lower neighbour. The 101 that result
// are half of the 202 rows.
QStringList detalhes2023()
{
    QStringList d = inserindo(codigos(kDetalhes2022), "1501000000", {"1502000000"});
    d = inserindo(d, "1603000000", {"1604000000"});
    d = inserindo(d, "1661000000", {"1662000000"});
    return inserindo(d, "1710000000",
                     codigos("1712000000, 1713000000, 1714000000, 1715000000, 1716000000, "
                             "1717000000, 1718000000, 1719000000"));
}

// ---------------------------------------------------------------------------------------------
// The data file.

struct ListaCaso
{
    const char* lista;
    QStringList codigos; // the codes in order (for the detail lists, those beginning with 1)
    // Rows of the whole list. It is twice the number of codes where the list also holds the codes
    // of use 2.
    int linhas;
};

class FontesCEDados : public testing::TestWithParam<ListaCaso>
{
};

TEST_P(FontesCEDados, TemOsCodigosDaTabelaNaOrdem)
{
    const Lista& lista = ce()[QString::fromUtf8(GetParam().lista)];
    ASSERT_EQ(static_cast<int>(lista.size()), GetParam().linhas);
    // Only as many codes as the case names are compared, so the second half of a detail list is
    // left to the twin test. Joined into one text, a difference can be read in the failure
    // message.
    EXPECT_EQ(codigosDe(lista).mid(0, GetParam().codigos.size()).join(", ").toStdString(),
              GetParam().codigos.join(", ").toStdString());
}

// The totals follow from the tables above: 132 = 2 x (62 + 4), 180 = 2 x 90 and 202 = 2 x (90 +
// 11). The details of 2019 stay at 62 because that list has no twins.
INSTANTIATE_TEST_SUITE_P(FontesCE, FontesCEDados,
                         testing::Values(ListaCaso{"2019.FONINDUSO", {"1", "2"}, 2},
                                         ListaCaso{"2019.VINGRUPO", codigos(kGrupos2019), 47},
                                         ListaCaso{
                                             "2019.VINCODIGO", {"410", "410", "420", "420"}, 4},
                                         ListaCaso{"2019.FONRO", codigos(kDetalhes2019), 62},
                                         ListaCaso{"-2021.FONINDUSO", {"1", "2"}, 2},
                                         ListaCaso{"-2021.VINGRUPO", codigos(kGrupos2021), 49},
                                         ListaCaso{"-2021.FONRO", detalhes2021(), 132},
                                         ListaCaso{"2022.FONRO", codigos(kDetalhes2022), 180},
                                         ListaCaso{"2022.FONGRUPO", codigos(kFonGrupos2022), 71},
                                         ListaCaso{"2023+.FONRO", detalhes2023(), 202},
                                         ListaCaso{"2023+.FONGRUPO", codigos(kFonGrupos2023), 85}));

struct GemeosCaso
{
    const char* lista;
    // Text added to the description of each twin, exactly as spelled, with its hyphen and spaces.
    const char* sufixo;
};

class FontesCEGemeos : public testing::TestWithParam<GemeosCaso>
{
};

// The second half repeats the first with the identifier of use 2 and the suffix; a 1-code whose
// text the court's table leaves to the deployment leaves its twin empty as well.
TEST_P(FontesCEGemeos, RepetemOsCodigosDoExercicioCorrente)
{
    const Lista& lista = ce()[QString::fromUtf8(GetParam().lista)];
    const size_t metade = lista.size() / 2;
    // The division rounds down, so an odd number of rows fails here before any pair is compared.
    ASSERT_EQ(metade * 2, lista.size());
    const QString sufixo = QString::fromUtf8(GetParam().sufixo);
    for (size_t i = 0; i < metade; ++i) {
        const carga::Linha& um = lista[i];
        const carga::Linha& dois = lista[metade + i];
        // Stops at the first row of another use, since from there on the pairs would be out of
        // step.
        ASSERT_TRUE(um.campo(0).startsWith(QLatin1Char('1'))) << um.campo(0).toStdString();
        // 1500000000 must pair with 2500000000.
        EXPECT_EQ(dois.campo(0), QLatin1Char('2') + um.campo(0).mid(1));
        // An empty text must stay empty: the suffix alone would be a wrong description.
        EXPECT_EQ(dois.campo(1), um.campo(1).isEmpty() ? QString() : um.campo(1) + sufixo)
            << dois.campo(0).toStdString();
    }
}

// The suffix was reworded between the lists: -Exerc.Ant. up to 2021 and -Exerc. Anter. from 2022.
// 2019.FONRO is missing here because it holds codes of use 1 only.
INSTANTIATE_TEST_SUITE_P(FontesCE, FontesCEGemeos,
                         testing::Values(GemeosCaso{"-2021.FONRO", "-Exerc.Ant."},
                                         GemeosCaso{"2022.FONRO", "-Exerc. Anter."},
                                         GemeosCaso{"2023+.FONRO", "-Exerc. Anter."}));

struct TextoCaso
{
    const char* lista;
    const char* codigo;
    const char* texto;
};

class FontesCETextos : public testing::TestWithParam<TextoCaso>
{
};

TEST_P(FontesCETextos, SaoOsDaTabelaDoTribunal)
{
    const Lista& lista = ce()[QString::fromUtf8(GetParam().lista)];
    // A source group's description follows its kind.
    const int posicao =
        QString::fromUtf8(GetParam().lista).endsWith(QLatin1String("FONGRUPO")) ? 2 : 1;
    // The map holds one text for each code. Where a code is listed twice the later row wins, so
    // 410 of 2019 gives the name that ends in Poder Legislativo Municipal.
    const auto texto = descricoes(lista, posicao);
    const auto it = texto.find(QString::fromUtf8(GetParam().codigo));
    // Must stop the test, because the next line reads through the iterator.
    ASSERT_NE(it, texto.end());
    EXPECT_EQ(it->second, QString::fromUtf8(GetParam().texto));
}

// The texts are compared letter by letter, oddities included: the doubled T of group 704, the
// capital in "Não Vinculados" of group 501 against the small letter in detail 1501000000, and the
// empty text of 1719000000.
INSTANTIATE_TEST_SUITE_P(
    FontesCE, FontesCETextos,
    testing::Values(
        TextoCaso{"2019.FONINDUSO", "1", "Recursos do Exercício Corrente"},
        TextoCaso{"-2021.FONINDUSO", "2", "Recursos de Exercícios Anteriores"},
        TextoCaso{"2019.VINGRUPO", "001", "Recursos Ordinários"},
        TextoCaso{"2019.VINGRUPO", "410",
                  "Recursos vinculados ao RPPS - Plano Previdenciário - Poder Legislativo "
                  "Municipal"},
        TextoCaso{"2019.VINGRUPO", "420",
                  "Recursos vinculados ao RPPS - Plano Financeiro - Poder Legislativo Municipal"},
        TextoCaso{"2019.VINGRUPO", "990", "Outras destinações vinculadas de recursos"},
        TextoCaso{"-2021.VINGRUPO", "410", "Recursos vinculados ao RPPS - Plano Previdenciário"},
        TextoCaso{"-2021.VINGRUPO", "962",
                  "Recursos de depósitos judiciais \u2013 Lides das quais o ente não faz parte"},
        TextoCaso{"-2021.VINGRUPO", "972",
                  "Recursos extraorçamentários vinculados a depósitos judiciais"},
        TextoCaso{"2019.FONRO", "1001000000", "Recursos Ordinários"},
        TextoCaso{"2019.FONRO", "1990000003", "FUNDEF"},
        TextoCaso{"-2021.FONRO", "1971000000",
                  "Recursos extraorçamentários vinculados a precatórios"},
        TextoCaso{"-2021.FONRO", "2001000000", "Recursos Ordinários-Exerc.Ant."},
        TextoCaso{"-2021.FONRO", "2990000003", "FUNDEF-Exerc.Ant."},
        TextoCaso{"2022.FONRO", "1500000000", "Recursos não vinculados de Impostos"},
        TextoCaso{"2022.FONRO", "1501000000", "Outros Recursos não Vinculados"},
        TextoCaso{"2022.FONRO", "1760000000", "Recursos de Emolumentos e Taxas judiciais"},
        TextoCaso{"2022.FONRO", "2899000002", "Recursos Destinados ao Meio Ambiente-Exerc. Anter."},
        TextoCaso{"2023+.FONRO", "1704000000",
                  "Transferências da União Referentes a Compensações Financeiras pela "
                  "Exploração de Recursos Naturais"},
        TextoCaso{"2023+.FONRO", "1760000000", "Recursos de Emolumentos, Taxas e Custas"},
        TextoCaso{"2023+.FONRO", "1719000000", ""},
        TextoCaso{"2023+.FONRO", "2716000000",
                  "Transferências Destinadas ao Setor cultural - LC nº 195/2022 - Art. 8º - "
                  "Demais Setores da Cultura-Exerc. Anter."},
        TextoCaso{"2022.FONGRUPO", "501", "Outros Recursos Não Vinculados"},
        TextoCaso{"2022.FONGRUPO", "899", "Outros Recursos Vinculados"},
        TextoCaso{"2023+.FONGRUPO", "704",
                  "TTransferências da União Referentes a Compensações Financeiras pela "
                  "Exploração de Recursos Naturais"},
        TextoCaso{"2023+.FONGRUPO", "760", "Recursos de Emolumentos, Taxas e Custas"},
        TextoCaso{"2023+.FONGRUPO", "803",
                  "Recursos vinculados ao Sistema de Proteção Social dos Militares (SPSM)"}));

TEST(FontesCEListas, RepetidosDe2019NaOrdem)
{
    // Read row by row, because descricoes would keep only one of the two names.
    QStringList nomes410;
    for (const carga::Linha& l : ce()[QStringLiteral("2019.VINGRUPO")])
        if (l.campo(0) == QLatin1String("410"))
            nomes410 << l.campo(1);
    EXPECT_EQ(nomes410,
              QStringList({"Recursos vinculados ao RPPS - Plano Previdenciário - Poder Executivo "
                           "Municipal",
                           "Recursos vinculados ao RPPS - Plano Previdenciário - Poder Legislativo "
                           "Municipal"}));
    // In this list field 1 is the second half of the code and not a description, so a row is
    // identified by both fields together.
    QStringList pares;
    for (const carga::Linha& l : ce()[QStringLiteral("2019.VINCODIGO")])
        pares << l.campo(0) + '/' + l.campo(1);
    EXPECT_EQ(pares, QStringList({"410/131", "410/231", "420/131", "420/231"}));
}

// The groups of 2021 keep the names of 2019, but for the two RPPS groups written once each.
TEST(FontesCEListas, GruposDe2021TomamOsNomesDe2019)
{
    const auto de2019 = descricoes(ce()[QStringLiteral("2019.VINGRUPO")]);
    for (const auto& [grupo, nome] : descricoes(ce()[QStringLiteral("-2021.VINGRUPO")])) {
        // The map of 2019 has only the second of the two names for each of these groups, so a
        // comparison would fail without meaning anything.
        if (grupo == QLatin1String("410") || grupo == QLatin1String("420"))
            continue;
        const auto it = de2019.find(grupo);
        if (it != de2019.end()) {
            EXPECT_EQ(nome, it->second) << grupo.toStdString();
        } else {
            // A group unknown to 2019 must be one of the four added. Any other newcomer fails
            // here.
            EXPECT_TRUE(QStringList({"961", "962", "971", "972"}).contains(grupo));
        }
    }
}

// The details of 2019 read as those of the same codes up to 2021; the four codes added in 2021
// are named after their groups.
TEST(FontesCEListas, DetalhesDe2019SaoOsDe2021)
{
    const auto de2021 = descricoes(ce()[QStringLiteral("-2021.FONRO")]);
    // at() throws for a missing code, so a detail of 2019 that is not in the later list fails the
    // test as well.
    for (const auto& [codigo, texto] : descricoes(ce()[QStringLiteral("2019.FONRO")]))
        EXPECT_EQ(texto, de2021.at(codigo)) << codigo.toStdString();
    const auto grupos = descricoes(ce()[QStringLiteral("-2021.VINGRUPO")]);
    // Group 961 becomes detail 1961000000: the use in front, six zeros behind.
    for (const char* g : {"961", "962", "971", "972"})
        EXPECT_EQ(de2021.at(QLatin1Char('1') + QLatin1String(g) + QLatin1String("000000")),
                  grupos.at(QString::fromLatin1(g)));
}

// From 2023 the details read as in 2022 but for five new wordings; the codes added read as the
// court's new table.
TEST(FontesCEListas, DetalhesDe2023MudamSoAsCincoRedacoes)
{
    const auto de2022 = descricoes(ce()[QStringLiteral("2022.FONRO")]);
    // Only the codes of use 1 are listed. Their twins are found by changing the first digit below.
    const QSet<QString> novas = {"1704000000", "1705000000", "1753000000", "1760000000",
                                 "1761000000"};
    int mudadas = 0;
    for (const auto& [codigo, texto] : descricoes(ce()[QStringLiteral("2023+.FONRO")])) {
        const auto it = de2022.find(codigo);
        // Codes added in 2023 have no earlier text to compare with.
        if (it == de2022.end())
            continue;
        // The first digit is set to 1, so 2704000000 is looked up as 1704000000 and the twin
        // follows the same rule.
        const bool nova = novas.contains(QLatin1Char('1') + codigo.mid(1));
        // Works in both directions: a listed code must have changed, and a code not listed must
        // not have.
        EXPECT_EQ(texto != it->second, nova) << codigo.toStdString();
        mudadas += nova ? 1 : 0;
    }
    // Five codes in both uses make 10. Without this count, a listed code missing from one of the
    // two years would go unnoticed.
    EXPECT_EQ(mudadas, 10);
}

// The groups of 2023: those of 2022 keep their texts but four, which take the new wording of the
// details (704 with its doubled initial); the groups added take the texts of their details,
// but the three the court names itself.
TEST(FontesCEListas, GruposDe2023SeguemOs2022EOsDetalhes)
{
    // In the group lists the description is field 2, since field 1 holds the kind.
    const auto de2022 = descricoes(ce()[QStringLiteral("2022.FONGRUPO")], 2);
    const auto detalhes = descricoes(ce()[QStringLiteral("2023+.FONRO")]);
    // Left out of the general rule. 605 has to be: there is no detail 1605000000, and at() below
    // would throw. 704 is checked on its own at the end.
    const QSet<QString> proprios = {"704", "605", "760", "803"};
    // With 704 these are the four groups of 2022 whose text changed.
    const QSet<QString> novaRedacao = {"705", "753", "761"};
    for (const auto& [grupo, texto] : descricoes(ce()[QStringLiteral("2023+.FONGRUPO")], 2)) {
        if (proprios.contains(grupo))
            continue;
        const auto antigo = de2022.find(grupo);
        // A group known in 2022 and not reworded keeps its old text. Any other takes the text of
        // its detail: 705 that of 1705000000 because it was reworded, 712 that of 1712000000
        // because it is new.
        const QString esperado =
            antigo != de2022.end() && !novaRedacao.contains(grupo)
                ? antigo->second
                : detalhes.at(QLatin1Char('1') + grupo + QLatin1String("000000"));
        EXPECT_EQ(texto, esperado) << grupo.toStdString();
    }
    EXPECT_EQ(descricoes(ce()[QStringLiteral("2023+.FONGRUPO")], 2).at("704"),
              QLatin1Char('T') + detalhes.at("1704000000"));
}

// Every detail begins with an identifier of use and carries a group of its branch: the
// application groups up to 2021, the source groups from 2022 (in 2022 also 760 and 803).
TEST(FontesCEListas, DetalhesComponhemUsoEGrupoDoRamo)
{
    struct Ramo
    {
        const char* detalhes;
        const char* grupos;
        // Groups the details use although the branch's group list lacks them.
        QStringList extras;
    };
    const Ramo ramos[] = {{"2019.FONRO", "2019.VINGRUPO", {}},
                          {"-2021.FONRO", "-2021.VINGRUPO", {}},
                          {"2022.FONRO", "2022.FONGRUPO", {"760", "803"}},
                          {"2023+.FONRO", "2023+.FONGRUPO", {}}};
    // The identifiers 1 and 2 are taken from the list of 2019 and used for all four branches. The
    // lists from 2022 on have no FONINDUSO rows of their own to compare with.
    const QStringList usos = codigosDe(ce()[QStringLiteral("2019.FONINDUSO")]);
    for (const Ramo& r : ramos) {
        const QStringList grupos = codigosDe(ce()[QString::fromUtf8(r.grupos)]) + r.extras;
        for (const QString& c : codigosDe(ce()[QString::fromUtf8(r.detalhes)])) {
            EXPECT_EQ(c.size(), 10) << c.toStdString();
            EXPECT_TRUE(usos.contains(c.left(1))) << c.toStdString();
            // Characters 1 to 3 are the group: 1800111101 gives 800.
            EXPECT_TRUE(grupos.contains(c.mid(1, 3))) << r.detalhes << " " << c.toStdString();
        }
    }
}

TEST(FontesCEListas, GruposDeFonteSemTipo)
{
    for (const char* nome : {"2022.FONGRUPO", "2023+.FONGRUPO"})
        for (const carga::Linha& l : ce()[QString::fromUtf8(nome)])
            EXPECT_TRUE(l.campo(1).isEmpty()) << nome << " " << l.campo(0).toStdString();
}

// The codes the probes look for: among the list's rows, so that a finished load is not
// repeated; 116 (and the pair 116/040) are none of 2019's, as the court's table has it.
TEST(FontesCEListas, SentinelasDasSondas)
{
    // Each pair names a list and the code whose presence in the table makes the load skip that
    // block.
    const std::pair<const char*, const char*> sentinelas[] = {
        {"2019.FONRO", "1990000003"}, {"-2021.VINGRUPO", "971"}, {"-2021.FONRO", "1971000000"},
        {"2022.FONRO", "1500000000"}, {"2022.FONGRUPO", "500"},  {"2023+.FONRO", "1502000000"},
        {"2023+.FONGRUPO", "803"}};
    for (const auto& [lista, codigo] : sentinelas)
        EXPECT_TRUE(codigosDe(ce()[QString::fromUtf8(lista)]).contains(QString::fromUtf8(codigo)))
            << lista;
    // Since the list never supplies 116, the probe of 2019 cannot be satisfied by the load's own
    // rows. The groups and the four codes are therefore written on every load of that year.
    EXPECT_FALSE(codigosDe(ce()[QStringLiteral("2019.VINGRUPO")]).contains("116"));
    EXPECT_FALSE(codigosDe(ce()[QStringLiteral("2019.VINCODIGO")]).contains("116"));
}

// ---------------------------------------------------------------------------------------------
// The loads.

struct Tabelas
{
    // The order of the fields matters: the cases below fill them by position, as {uses,
    // application groups, their codes, details, source groups}.
    int foninduso = 0;
    int vingrupo = 0;
    int vincodigo = 0;
    int fonro = 0;
    int fongrupo = 0;

    bool operator==(const Tabelas&) const = default;
};

// GoogleTest finds this function through the namespace of Tabelas, so it has to stay beside the
// type. It puts the table names into the failure message in place of raw bytes.
void PrintTo(const Tabelas& t, std::ostream* os)
{
    *os << "{FONINDUSO " << t.foninduso << ", VINGRUPO " << t.vingrupo << ", VINCODIGO "
        << t.vincodigo << ", FONRO " << t.fonro << ", FONGRUPO " << t.fongrupo << "}";
}

class FontesCE : public CargaTest
{
protected:
    Tabelas tabelas()
    {
        // Filled by position, so the calls must follow the order of the fields in Tabelas.
        return {linhasDe("FONINDUSO"), linhasDe("VINGRUPO"), linhasDe("VINCODIGO"),
                linhasDe("FONRO"), linhasDe("FONGRUPO")};
    }
};

struct CargaCaso
{
    int exercicio;
    Tabelas depois;
};

class FontesCEExercicios : public FontesCE, public testing::WithParamInterface<CargaCaso>
{
};

// From empty tables: the branch of the exercise writes its lists; a second load adds nothing.
TEST_P(FontesCEExercicios, PrimeiraESegundaCarga)
{
    // The sample holds source groups of its own, which would change the counts and could satisfy a
    // probe.
    esvaziaTabelas();
    TVerificacoesCadastro& v = entidade("CE", GetParam().exercicio);
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), GetParam().depois);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    // The same object loads twice, so this also shows that nothing kept from the first load
    // disturbs the second.
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), GetParam().depois);
    EXPECT_TRUE(v.Erros().isEmpty()) << v.Erros().toStdString();
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_EQ(outrasConexoes(), 0);
}

// 2019 and 2022 have lists of their own, while 2018, 2020 and 2021 share one branch. VINCODIGO has
// 49 rows in both early branches for different reasons: in 2019 a default code for each of the 45
// groups plus the four listed, in the other branch a default code for each of its 49 groups.
INSTANTIATE_TEST_SUITE_P(
    FontesCE, FontesCEExercicios,
    testing::Values(CargaCaso{2018, {2, 49, 49, 132, 0}}, CargaCaso{2019, {2, 45, 49, 62, 0}},
                    CargaCaso{2020, {2, 49, 49, 132, 0}}, CargaCaso{2021, {2, 49, 49, 132, 0}},
                    CargaCaso{2022, {0, 0, 0, 180, 71}}, CargaCaso{2023, {0, 0, 0, 202, 85}},
                    CargaCaso{2025, {0, 0, 0, 202, 85}}),
    [](const testing::TestParamInfo<CargaCaso>& info) {
        // The year serves as the test name, so each year may appear only once among the cases.
        return std::to_string(info.param.exercicio);
    });

// A second load of 2019 rewrites the identifiers of use (a reload), the groups (probe on 116)
// and the four codes (probe on 116/040), each in place; the details, whose probe now finds
// 1990000003, are left as they are.
TEST_F(FontesCE, SegundaCargaDe2019ReescreveSoOQueASondaNaoGuarda)
{
    esvaziaTabelas();
    TVerificacoesCadastro& v = entidade("CE", 2019);
    v.ATUALIZA_FONTES();
    // 410 is listed twice and so written twice in each load, which makes it the group most likely
    // to lose its key.
    const int chave = conta("SELECT PK_VINGRUPO FROM VINGRUPO WHERE VINGRUPO = '410'");
    // Every text is marked, so that after the second load an x stands exactly where nothing was
    // written.
    executa({"UPDATE FONINDUSO SET DESCRICAO = 'x'", "UPDATE VINGRUPO SET VINGRUPONOME = 'x'",
             "UPDATE VINCODIGO SET VINCODIGONOME = 'x'", "UPDATE FONRO SET DESCRICAO = 'x'"});
    v.ATUALIZA_FONTES();
    // The rewriting must not add rows, although 410 and 420 come round twice again.
    EXPECT_EQ(tabelas(), (Tabelas{2, 45, 49, 62, 0}));
    EXPECT_EQ(texto("SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '1'"),
              "Recursos do Exercício Corrente");
    EXPECT_EQ(texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '001'"),
              "Recursos Ordinários");
    EXPECT_EQ(conta("SELECT PK_VINGRUPO FROM VINGRUPO WHERE VINGRUPO = '410'"), chave);
    // One of the four listed codes. The default codes have 000 here and are written along with
    // their groups.
    EXPECT_EQ(texto("SELECT VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = '420' AND "
                    "VINCODIGO = '131'"),
              "Recursos vinculados ao RPPS - Plano Financeiro - Poder Executivo Estadual");
    // All 62 details still carry the mark, so the whole block was skipped and not just the probed
    // row.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO WHERE DESCRICAO = 'x'"), 62);
}

// The groups written twice keep their second name, in the group and in its default code.
TEST_F(FontesCE, GruposRepetidosDe2019FicamComOSegundoNome)
{
    esvaziaTabelas();
    entidade("CE", 2019).ATUALIZA_FONTES();
    const char* const legislativo =
        "Recursos vinculados ao RPPS - Plano Previdenciário - Poder Legislativo Municipal";
    EXPECT_EQ(texto("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '410'"), legislativo);
    // The default code repeats the name of its group in two columns, and both must follow when the
    // group's name is overwritten by the second row.
    EXPECT_EQ(le("SELECT VINCODIGONOME || '|' || DETALHAMENTO || '|' || PADRAO FROM VINCODIGO "
                 "WHERE VINGRUPO = '410' AND VINCODIGO = '000'")
                  .toString(),
              QString::fromUtf8(legislativo) + '|' + QString::fromUtf8(legislativo) + "|S");
    // One default code for each group: the 47 rows of the list give 45, because the repeated
    // groups do not get a second one.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM VINCODIGO WHERE VINCODIGO = '000' AND PADRAO = 'S'"), 45);
    EXPECT_EQ(texto("SELECT DESCRICAO FROM FONRO WHERE FONRO = 1990000003"), "FUNDEF");
}

// Texts that reach the database as the court's table has them: ten-digit codes above the
// 32-bit range, the en dash, the doubled initial of 704, groups without a kind.
TEST_F(FontesCE, TextosGravados)
{
    struct Caso
    {
        int exercicio;
        const char* sql;
        const char* esperado;
    };
    // 2990000003 and its like exceed 2147483647, the largest signed 32-bit number, so a code cut
    // to 32 bits on its way would not be found. Counts are compared as text, hence "0" in quotes.
    const Caso casos[] = {
        {2021, "SELECT DESCRICAO FROM FONRO WHERE FONRO = 2990000003", "FUNDEF-Exerc.Ant."},
        {2021, "SELECT DESCRICAO FROM FONRO WHERE FONRO = 2961000000",
         "Recursos de depósitos judiciais \u2013 Lides das quais o ente faz parte-Exerc.Ant."},
        {2021, "SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '090'", ""},
        {2022, "SELECT DESCRICAO FROM FONRO WHERE FONRO = 2899000002",
         "Recursos Destinados ao Meio Ambiente-Exerc. Anter."},
        {2022, "SELECT COUNT(*) FROM FONGRUPO WHERE FONTIPO IS NOT NULL", "0"},
        {2024, "SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '704'",
         "TTransferências da União Referentes a Compensações Financeiras pela Exploração de "
         "Recursos Naturais"},
        {2024, "SELECT DESCRICAO FROM FONRO WHERE FONRO = 2753000000",
         "Recursos Provenientes de Taxas, Contribuições e Preços Públicos-Exerc. Anter."},
    };
    for (const Caso& caso : casos) {
        // Cleared for each case. Rows left by the previous year could satisfy a probe or be read
        // in place of what this load wrote.
        esvaziaTabelas();
        entidade("CE", caso.exercicio).ATUALIZA_FONTES();
        EXPECT_EQ(le(QString::fromUtf8(caso.sql)).toString(), QString::fromUtf8(caso.esperado))
            << caso.exercicio << ": " << caso.sql;
    }
}

using GuardaCaso = cargateste::GuardaCaso<Tabelas>;

class FontesCEGuardas : public FontesCE, public testing::WithParamInterface<GuardaCaso>
{
};

// A probe that finds its code keeps its block from writing; the branch's other blocks run.
TEST_P(FontesCEGuardas, SondaEncontradaNaoEscreve)
{
    // The counter goes along as a function, so that the tables are read after the helper has
    // planted the row and run the load.
    confereGuarda("CE", GetParam(), [this] { return tabelas(); });
}

// The planted row itself counts as 1. Group 116 leaves only 4 codes, because the 45 default codes
// come with the skipped groups. The pair 116/040 gives 46: those 45 and the planted one. Group 971
// leaves no codes at all, since the branch up to 2021 has no code list besides the default codes.
INSTANTIATE_TEST_SUITE_P(
    FontesCE, FontesCEGuardas,
    testing::Values(
        GuardaCaso{
            "Grupo116", 2019, "INSERT INTO VINGRUPO (VINGRUPO) VALUES ('116')", {2, 1, 4, 62, 0}},
        GuardaCaso{"Par116040",
                   2019,
                   "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO) VALUES ('116', '040')",
                   {2, 45, 46, 62, 0}},
        GuardaCaso{"Detalhe1990000003",
                   2019,
                   "INSERT INTO FONRO (FONRO) VALUES (1990000003)",
                   {2, 45, 49, 1, 0}},
        GuardaCaso{
            "Grupo971", 2021, "INSERT INTO VINGRUPO (VINGRUPO) VALUES ('971')", {2, 1, 0, 132, 0}},
        GuardaCaso{"Detalhe1971000000",
                   2021,
                   "INSERT INTO FONRO (FONRO) VALUES (1971000000)",
                   {2, 49, 49, 1, 0}},
        GuardaCaso{"Detalhe1500000000",
                   2022,
                   "INSERT INTO FONRO (FONRO) VALUES (1500000000)",
                   {0, 0, 0, 1, 71}},
        GuardaCaso{
            "Grupo500", 2022, "INSERT INTO FONGRUPO (FONGRUPO) VALUES ('500')", {0, 0, 0, 180, 1}},
        GuardaCaso{"Detalhe1502000000",
                   2023,
                   "INSERT INTO FONRO (FONRO) VALUES (1502000000)",
                   {0, 0, 0, 1, 85}},
        GuardaCaso{
            "Grupo803", 2024, "INSERT INTO FONGRUPO (FONGRUPO) VALUES ('803')", {0, 0, 0, 202, 1}}),
    cargateste::NomeDoCaso());

// Over the sample's own groups (500, 501, 600, 621, all of them court groups) the groups of 2023
// reload the table: each is rewritten in place, keeping its key, none is added twice.
TEST_F(FontesCE, GruposDe2023AtualizamOsExistentes)
{
    // The tables are deliberately not emptied here, because the test needs a group that existed
    // before the load.
    const int chave = conta("SELECT PK_FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '501'");
    entidade("CE", 2023).ATUALIZA_FONTES();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO"), 85);
    // Together with the total above this proves that no group is stored twice: a repeated one
    // would lower this number below 85.
    EXPECT_EQ(conta("SELECT COUNT(DISTINCT FONGRUPO) FROM FONGRUPO"), 85);
    EXPECT_EQ(conta("SELECT PK_FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '501'"), chave);
    EXPECT_EQ(texto("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '501'"),
              "Outros Recursos Não Vinculados");
}

// A detail the database refuses is left out and named; the rest of its block is stored but the
// probed detail, so once the cause is gone the next load writes the missing rows.
TEST_F(FontesCE, DetalheRecusadoNaoGravaOBloco)
{
    esvaziaTabelas();
    // Refuses a single row, the twin 2899000002, which is the last of the list.
    executa({"ALTER TABLE FONRO ADD CONSTRAINT CK_FONRO_TESTE CHECK (FONRO <> 2899000002)"});
    TVerificacoesCadastro& v = entidade("CE", 2022);
    v.ATUALIZA_FONTES();
    // Two details are missing: the refused one and the probed 1500000000. The source groups are a
    // separate block and are stored in full.
    EXPECT_EQ(tabelas(), (Tabelas{0, 0, 0, 180 - 2, 71}));
    EXPECT_TRUE(v.Erros().startsWith("Erro :")) << v.Erros().toStdString();
    EXPECT_TRUE(v.Erros().contains("Linha não gravada: FONRO = 2899000002"))
        << v.Erros().toStdString();
    // Were the probed code stored, the next load would take the block for finished and the refused
    // row would never be written.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONRO WHERE FONRO = 1500000000"), 0);
    // A refused row is reported through Erros() only. No box is shown, unlike a failing probe.
    EXPECT_TRUE(mensagens().isEmpty());

    executa({"ALTER TABLE FONRO DROP CONSTRAINT CK_FONRO_TESTE"});
    // With 1500000000 still absent the block runs again. The 178 rows already there are found and
    // not doubled, so the total comes to 180.
    v.ATUALIZA_FONTES();
    EXPECT_EQ(tabelas(), (Tabelas{0, 0, 0, 180, 71}));
}

// A failing probe ends the load (the section has no handler of its own): the load's error box,
// no further block of the branch, the connections closed.
TEST_F(FontesCE, SondaComFalhaEncerraACarga)
{
    esvaziaTabelas();
    // Renames the column and keeps the table, so the probe for 1500000000 fails on a name that no
    // longer exists.
    executa({"ALTER TABLE FONRO ALTER COLUMN FONRO TO FONRO_ANTIGO"});
    TVerificacoesCadastro& v = entidade("CE", 2022);
    v.ATUALIZA_FONTES();
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().startsWith("Atualizando Fontes \rErro: "))
        << mensagens().front().toStdString();
    EXPECT_EQ(dialogos->messages.front().icon, ui::Icon::Error);
    EXPECT_EQ(v.Erros(), mensagens().front());
    // The groups stand after the details in this branch and were not reached, although their own
    // table is intact.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM FONGRUPO"), 0);
    EXPECT_EQ(outrasConexoes(), 0);
}

} // namespace
