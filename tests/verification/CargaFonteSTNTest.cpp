/*
 * Checks the year lists of FONTE_STN twice: as plain data, then through the load that writes them
 * to the sample database. The data tests read the lists through stn() and compare them with codes,
 * names and years spelled out here. The database tests build on CargaFonteSTN: they bring the
 * table to a known state with esvazia, insere or sql, call roda, and read the result back with
 * tabela, porCodigo or linhas. The stored codes must be in place before roda, because they decide
 * whether a year is written at all.
 */
#include "CargaFixture.h"

#include "verification/CargaListas.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The national fonte STN table: the year lists of the data file against the national table,
// and the load of each year on the sample database.

namespace {

using carga::Linha;
using carga::Lista;

// Hands out the lists by reference. The tests keep pointers and references into them, so the
// object behind this call has to outlive the test that reads it.
const carga::Listas& stn()
{
    return carga::listas(QStringLiteral("fonte_stn"));
}

// Linear search by exact code that gives the first match, or null when the list lacks the code.
// The pointer leads into the list passed in and is good for as long as that list is. Tests about a
// code's absence compare the result with null; the others count on the code being there.
const Linha* linha(const Lista& lista, const QString& codigo)
{
    for (const Linha& l : lista)
        if (l.campo(0) == codigo)
            return &l;
    return nullptr;
}

// The sources of each list, in list order, without the kind digit.
struct Fontes
{
    // Key of the list, as stn() knows it. "2024+" is one list for 2024 and the years after it.
    const char* lista;
    // Codes parted by exactly one blank. ordemEsperada splits on a single blank and keeps empty
    // parts, so a doubled blank would add a code with no source to the expected list.
    const char* fontes;
};

// The order is part of the expectation and is not numeric: 116.0060 stands before 116.0040, and in
// 2021 the 129 sources stand before 120. Sorting these texts would break the order test. A source
// added to the data file needs an entry here and new totals in the row counts below.
const Fontes kFontes[] = {
    {"2019", "001.0000 090.0000 111.0000 112.0000 113.0000 114.0000 115.0000 116.0000 116.0060 "
             "116.0040 117.0000 117.0060 117.0040 120.0000 121.0000 122.0000 123.0000 124.0000 "
             "125.0000 130.0000 140.0000 150.0000 151.0000 152.0000 190.0000 211.0000 212.0000 "
             "213.0000 214.0000 215.0000 220.0000 230.0000 240.0000 250.0000 290.0000 311.0000 "
             "312.0000 390.0000 410.0000 410.0111 410.0121 410.0131 410.0211 410.0212 410.0213 "
             "410.0214 410.0215 410.0221 410.0222 410.0231 410.0232 410.0390 410.0391 410.0511 "
             "410.0611 410.0621 420.0000 420.0111 420.0121 420.0131 420.0211 420.0212 420.0213 "
             "420.0214 420.0215 420.0221 420.0223 420.0231 420.0232 420.0390 420.0391 420.0511 "
             "420.0611 420.0621 430.0000 450.0000 510.0000 520.0000 530.0000 540.0000 610.0000 "
             "620.0000 630.0000 910.0000 920.0000 930.0000 940.0000 950.0000 971.0000 972.0000 "
             "979.0000 980.0000 990.0000"},
    {"2020", "001.0000 090.0000 111.0000 112.0000 113.0000 114.0000 115.0000 116.0000 116.0060 "
             "116.0040 117.0000 117.0060 117.0040 120.0000 121.0000 122.0000 123.0000 124.0000 "
             "125.0000 130.0000 140.0000 150.0000 151.0000 152.0000 190.0000 211.0000 212.0000 "
             "213.0000 214.0000 214.2100 215.0000 215.2100 220.0000 230.0000 240.0000 250.0000 "
             "290.0000 311.0000 312.0000 390.0000 410.0000 420.0000 430.0000 450.0000 510.0000 "
             "520.0000 530.0000 540.0000 550.0000 560.0000 610.0000 620.0000 630.0000 910.0000 "
             "920.0000 930.0000 940.0000 950.0000 961.0000 962.0000 971.0000 972.0000 979.0000 "
             "980.0000 990.0000"},
    {"2021", "001.0000 090.0000 111.0000 112.0000 113.0000 114.0000 115.0000 116.0000 116.0060 "
             "116.0040 117.0000 117.0060 117.0040 118.0000 119.0000 129.0000 129.0060 129.0040 "
             "120.0000 121.0000 122.0000 123.0000 124.0000 125.0000 130.0000 140.0000 150.0000 "
             "151.0000 152.0000 190.0000 211.0000 212.0000 213.0000 214.0000 214.2100 215.0000 "
             "215.2100 220.0000 230.0000 240.0000 250.0000 290.0000 311.0000 312.0000 390.0000 "
             "410.0000 420.0000 430.0000 450.0000 460.0000 510.0000 520.0000 530.0000 540.0000 "
             "550.0000 560.0000 610.0000 620.0000 630.0000 910.0000 920.0000 930.0000 940.0000 "
             "950.0000 961.0000 962.0000 971.0000 972.0000 979.0000 980.0000 990.0000"},
    {"2022",
     "500 501 540 541 542 543 544 550 551 552 553 569 570 571 572 573 574 575 576 599 600 601 "
     "602 603 604 621 622 631 632 633 634 635 636 659 660 661 665 669 700 701 702 703 704 705 "
     "706 707 708 709 710 711 715 716 717 718 749 750 751 752 753 754 755 756 757 758 759 760 "
     "761 799 800 801 802 803 860 861 862 869 880 898 899"},
    {"2023",
     "500 501 502 540 541 542 543 544 550 551 552 553 569 570 571 572 573 574 575 576 599 600 "
     "601 602 603 604 605 621 622 631 632 633 634 635 636 659 660 661 662 665 669 700 701 702 "
     "703 704 705 706 707 708 709 710 711 712 713 714 715 716 717 718 719 749 750 751 752 753 "
     "754 755 756 757 758 759 760 761 799 800 801 802 803 860 861 862 869 880 898 899"},
    {"2024+",
     "500 501 502 503 540 541 542 543 544 545 550 551 552 553 569 570 571 572 573 574 575 576 "
     "599 600 601 602 603 604 605 621 622 631 632 633 634 635 636 659 660 661 662 665 669 700 "
     "701 702 703 704 705 706 707 708 709 710 711 712 713 714 715 716 717 718 719 720 721 722 "
     "747 748 749 750 751 752 753 754 755 756 757 758 759 760 761 799 800 801 802 803 804 860 "
     "861 862 869 880 898 899"},
};

// Compares the list names as text, which works because they begin with a four-digit year: "2021"
// sorts below "2022", and "2024+" above it. The answer picks the short code form, the third column
// and kind 9 together.
bool comFuncao(const QString& lista)
{
    return lista >= QLatin1String("2022");
}

// The order of the kinds matters, since ordemEsperada writes them in this order. The count matters
// too: each source must have exactly this many rows, two up to 2021 and three from 2022 on.
QStringList tipos(const QString& lista)
{
    return comFuncao(lista) ? QStringList{"1", "2", "9"} : QStringList{"1", "2"};
}

// The suffix of a kind in a list's names.
QString sufixo(const QString& lista, const QString& tipo)
{
    // The 2021 names carry no suffix, so kinds 1 and 2 of a source have the same name. This test
    // has to come before the next one, which would otherwise give 2021 the long suffixes of 2019
    // and 2020.
    if (lista == QLatin1String("2021"))
        return {};
    // Kinds other than "1" fall to the second text here, which is enough because the lists before
    // 2022 have just the kinds 1 and 2.
    if (!comFuncao(lista))
        return tipo == QLatin1String("1") ? QStringLiteral(" - Recursos do Exercício Corrente")
                                          : QStringLiteral(" - Recursos de Exercícios Anteriores");
    // The leading blank belongs to the suffix. A name with two blanks before the bracket therefore
    // has a base name that ends in a blank, which the tests of the exceptions rely on.
    if (tipo == QLatin1String("1"))
        return QStringLiteral(" (Exerc.Corrente)");
    if (tipo == QLatin1String("2"))
        return QStringLiteral(" (Exerc.Anterior)");
    // Reached for kind 9, the remaining kind of the lists from 2022 on.
    return QStringLiteral(" (Recursos Condicionados)");
}

// The base name of a row: its name without the kind's suffix.
QString base(const QString& lista, const Linha& l)
{
    const QString nome = l.campo(1);
    // Cuts by length alone and does not look at what it cuts, so the suffix itself is tested apart
    // with endsWith. For an empty name the length turns negative, and QString::left then returns
    // the whole string, which is empty: a row with no name has an empty base.
    return nome.left(nome.size() - sufixo(lista, l.campo(0).left(1)).size());
}

// The codes in writing order as the national table lists them: kind 1 of every source, then
// kind 2, then kind 9; in 2022 "9.715" comes first.
QStringList ordemEsperada(const Fontes& f)
{
    const QString lista = QString::fromUtf8(f.lista);
    const QStringList fontes = QString::fromUtf8(f.fontes).split(QLatin1Char(' '));
    QStringList codigos;
    // Putting 9.715 in front here makes the contains test below skip it when kind 9 is reached, so
    // the code appears once. With 79 sources and 3 kinds the 2022 list still has 237 codes, not
    // 238.
    if (lista == QLatin1String("2022"))
        codigos << QStringLiteral("9.715");
    // The kind is the outer loop: 1.001.0000, 1.090.0000 and so on to the last source, and then
    // 2.001.0000. Swapping the loops would give the same codes in the wrong order.
    for (const QString& tipo : tipos(lista))
        for (const QString& fonte : fontes)
            if (!codigos.contains(tipo + QLatin1Char('.') + fonte))
                codigos << tipo + QLatin1Char('.') + fonte;
    return codigos;
}

struct Contagem
{
    // A list and a year are both needed, because "2024+" serves several years and holds rows that
    // start later than 2024.
    const char* lista;
    int ano;
    int linhas;
};

// Needs no database: the parameters are checked against the lists in memory.
class CargaFonteSTNContagens : public testing::TestWithParam<Contagem>
{
};

// Counts the rows whose year range takes in the given year, which is the same vale test that
// confereBloco uses to decide what the load should have stored.
TEST_P(CargaFonteSTNContagens, RowsOfTheYear)
{
    const Contagem& c = GetParam();
    int linhas = 0;
    for (const Linha& l : stn()[QString::fromUtf8(c.lista)])
        linhas += l.vale(c.ano) ? 1 : 0;
    EXPECT_EQ(linhas, c.linhas);
}

// The totals are sources times kinds: 93 x 2 = 186 for 2019 and 86 x 3 = 258 for 2023. "2024+" has
// 94 sources, so 282 rows. Five of them start later, which leaves 89 x 3 = 267 in 2024; four of
// those start in 2025, giving 93 x 3 = 279; the last one joins in 2026. The year 2031 shows that
// the list has no end.
INSTANTIATE_TEST_SUITE_P(CargaFonteSTNAnos, CargaFonteSTNContagens,
                         testing::Values(Contagem{"2019", 2019, 186}, Contagem{"2020", 2020, 130},
                                         Contagem{"2021", 2021, 142}, Contagem{"2022", 2022, 237},
                                         Contagem{"2023", 2023, 258}, Contagem{"2024+", 2024, 267},
                                         Contagem{"2024+", 2025, 279}, Contagem{"2024+", 2026, 282},
                                         Contagem{"2024+", 2031, 282}));

// Compares the whole sequence of codes with ordemEsperada, so a code that is absent, added,
// repeated or moved fails. The form, the number of columns and the text lengths are checked row by
// row on the way.
TEST(CargaFonteSTNDados, OrderFormsAndColumnsOfEveryList)
{
    EXPECT_EQ(stn().nomes(), (QStringList{"2019", "2020", "2021", "2022", "2023", "2024+"}));
    // Ten characters, as in "1.410.0111": kind 1 or 2, three digits of the source, four of its
    // detail. The anchors reject anything before or after.
    const QRegularExpression dezCaracteres(QStringLiteral("^[12]\\.\\d{3}\\.\\d{4}$"));
    // Five characters, as in "9.715". Kind 9 is allowed in this form alone, which matches tipos().
    const QRegularExpression cincoCaracteres(QStringLiteral("^[129]\\.\\d{3}$"));
    for (const Fontes& f : kFontes) {
        const QString lista = QString::fromUtf8(f.lista);
        SCOPED_TRACE(lista.toStdString());
        QStringList codigos;
        for (const Linha& l : stn()[lista]) {
            codigos << l.campo(0);
            EXPECT_TRUE(
                (comFuncao(lista) ? cincoCaracteres : dezCaracteres).match(l.campo(0)).hasMatch())
                << l.campo(0).toStdString();
            // The lists up to 2021 have code and name; from 2022 on the FUNCAO text is a third
            // column. The count must be exact, so a row with no text still has to carry its empty
            // column.
            EXPECT_EQ(l.campos.size(), comFuncao(lista) ? 3 : 2) << l.campo(0).toStdString();
            EXPECT_LE(l.campo(1).size(), 250);
            // Also asked of the two-column lists, so campo has to accept the index of a column
            // that the row does not have.
            EXPECT_LE(l.campo(2).size(), 1024);
        }
        EXPECT_EQ(codigos, ordemEsperada(f));
        // A set drops repeated codes, so the two sizes differ as soon as a code occurs twice.
        EXPECT_EQ(QSet<QString>(codigos.begin(), codigos.end()).size(), codigos.size());
    }
}

// Every name given is the base name followed by the kind's suffix; the kinds of one source share
// the base name and the FUNCAO text; a source with a name has it in every kind.
TEST(CargaFonteSTNDados, SuffixesAndTwinsOfEveryName)
{
    // The suffixes of the other lists. In 2021 sufixo() is empty and endsWith("") is true for any
    // name, so the suffix check further down proves nothing for that list; looking for these five
    // texts does.
    const QStringList outrosSufixos = {sufixo(QStringLiteral("2019"), QStringLiteral("1")),
                                       sufixo(QStringLiteral("2019"), QStringLiteral("2")),
                                       sufixo(QStringLiteral("2022"), QStringLiteral("1")),
                                       sufixo(QStringLiteral("2022"), QStringLiteral("2")),
                                       sufixo(QStringLiteral("2022"), QStringLiteral("9"))};
    for (const Fontes& f : kFontes) {
        const QString lista = QString::fromUtf8(f.lista);
        SCOPED_TRACE(lista.toStdString());
        // Groups the rows by source. The values are pointers into the list, which stays untouched
        // while the map is in use.
        std::map<QString, std::vector<const Linha*>> porFonte;
        for (const Linha& l : stn()[lista]) {
            // Drops the kind digit and its dot: "1.214.2100" and "2.214.2100" meet under
            // "214.2100", and the three rows of 2022 for 715 under "715".
            porFonte[l.campo(0).mid(2)].push_back(&l);
            const QString nome = l.campo(1);
            // A row may come without a name, but then it must have no FUNCAO text either. The
            // suffix checks make no sense for it and are skipped; it is already in porFonte, so
            // the comparison with its twins still sees it.
            if (nome.isEmpty()) {
                EXPECT_TRUE(l.campo(2).isEmpty()) << l.campo(0).toStdString();
                continue;
            }
            EXPECT_TRUE(nome.endsWith(sufixo(lista, l.campo(0).left(1)))) << nome.toStdString();
            // A name made of the suffix alone would pass the endsWith check, so the part before it
            // must hold something other than blanks.
            EXPECT_FALSE(base(lista, l).trimmed().isEmpty()) << l.campo(0).toStdString();
            if (lista == QLatin1String("2021")) {
                for (const QString& s : outrosSufixos)
                    EXPECT_FALSE(nome.endsWith(s)) << nome.toStdString();
            }
        }
        for (const auto& [fonte, linhas] : porFonte) {
            // Checked before front() is used below. As an ASSERT it ends the whole test, so the
            // sources and lists after the first wrong group are not looked at.
            ASSERT_EQ(linhas.size(), static_cast<size_t>(tipos(lista).size()))
                << fonte.toStdString();
            // The first row of the group serves as the reference. That is kind 1, except for 715
            // in 2022, where the 9.715 row leads the list; the checks are symmetric, so it makes
            // no difference which kind comes first.
            for (const Linha* l : linhas) {
                EXPECT_EQ(l->campo(1).isEmpty(), linhas.front()->campo(1).isEmpty())
                    << l->campo(0).toStdString();
                EXPECT_EQ(l->campo(2), linhas.front()->campo(2)) << l->campo(0).toStdString();
                // 721 of 2024 on: one blank fewer before the suffix of kind 9.
                const QString esperada = base(lista, *linhas.front());
                // The base of 1.721 ends in a blank and that of 9.721 does not, so one blank is
                // added before comparing. Without this branch the equality below would fail for
                // that row.
                if (lista == QLatin1String("2024+") && l->campo(0) == QLatin1String("9.721")) {
                    EXPECT_EQ(base(lista, *l) + QLatin1Char(' '), esperada);
                } else if (!l->campo(1).isEmpty()) {
                    EXPECT_EQ(base(lista, *l), esperada) << l->campo(0).toStdString();
                }
            }
        }
    }
}

// The blanks and characters that the national table has as they are.
TEST(CargaFonteSTNDados, TheListedExceptions)
{
    // The 2019 and 2020 names have two blanks before the dash. One belongs to the suffix, so
    // base() leaves the other at the end, which is the blank added to the expected text below. In
    // 2021 there is neither suffix nor extra blank.
    const QString estadual = QStringLiteral(
        "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Estadual");
    for (const char* lista : {"2019", "2020"})
        for (const char* codigo : {"1.213.0000", "2.213.0000"})
            EXPECT_EQ(base(QString::fromUtf8(lista),
                           *linha(stn()[QString::fromUtf8(lista)], QString::fromUtf8(codigo))),
                      estadual + QLatin1Char(' '))
                << lista << " " << codigo;
    EXPECT_EQ(linha(stn()[QStringLiteral("2021")], QStringLiteral("2.213.0000"))->campo(1),
              estadual);

    // The same name in two lists differs by a blank: 2023 has one before the bracket, "2024+" has
    // two. Trimming the names in the data file would make the 704 checks fail.
    const QString recursosNaturais = QStringLiteral("Transferências da União Referentes a "
                                                    "Compensações Financeiras pela Exploração de "
                                                    "Recursos Naturais");
    const QString cessaoOnerosa =
        QStringLiteral("Transferências da União Referentes a Cessão Onerosa de Petróleo – Lei nº "
                       "13.885/2019");
    for (const char* tipo : {"1", "2", "9"}) {
        const QString t = QString::fromUtf8(tipo);
        EXPECT_EQ(linha(stn()[QStringLiteral("2023")], t + QStringLiteral(".704"))->campo(1),
                  recursosNaturais + sufixo(QStringLiteral("2023"), t));
        EXPECT_EQ(linha(stn()[QStringLiteral("2024+")], t + QStringLiteral(".704"))->campo(1),
                  recursosNaturais + QLatin1Char(' ') + sufixo(QStringLiteral("2024+"), t));
        // Kinds 1 and 2 have two blanks before the bracket and kind 9 has one, the same exception
        // that the twins test allows for.
        EXPECT_EQ(linha(stn()[QStringLiteral("2024+")], t + QStringLiteral(".721"))->campo(1),
                  cessaoOnerosa + (t == QLatin1String("9") ? QString() : QStringLiteral(" ")) +
                      sufixo(QStringLiteral("2024+"), t));
        for (const char* lista : {"2023", "2024+"}) {
            const Lista& l = stn()[QString::fromUtf8(lista)];
            // The two words run together in the table's own text. The test holds them that way, so
            // correcting the spelling in the data file fails here.
            EXPECT_TRUE(linha(l, t + QStringLiteral(".605"))
                            ->campo(1)
                            .contains(QStringLiteral("profissionais daenfermagem (")))
                << lista << " " << tipo;
            // 753 and 760 begin with a no-break space wherever their names are given.
            for (const char* fonte : {".753", ".760"}) {
                const QString nome = linha(l, t + QString::fromUtf8(fonte))->campo(1);
                // These sources have no name in some rows, and startsWith would fail on an empty
                // text. Where a name is given, its first character must be U+00A0, which looks
                // like an ordinary blank but does not compare equal to one.
                if (!nome.isEmpty()) {
                    EXPECT_TRUE(nome.startsWith(QChar(0x00A0))) << lista << " " << tipo << fonte;
                }
            }
        }
    }
    // In 2020 a full stop stands between the law's number and the suffix. In 2021 the name ends
    // with the number, with neither full stop nor suffix.
    EXPECT_TRUE(linha(stn()[QStringLiteral("2020")], QStringLiteral("1.560.0000"))
                    ->campo(1)
                    .contains(QStringLiteral("173/2020. - ")));
    EXPECT_TRUE(linha(stn()[QStringLiteral("2021")], QStringLiteral("1.560.0000"))
                    ->campo(1)
                    .endsWith(QStringLiteral("173/2020")));

    // The longest name of all: 2.215.2100 of 2020.
    qsizetype maior = 0;
    for (const QString& lista : stn().nomes())
        for (const Linha& l : stn()[lista])
            maior = std::max(maior, l.campo(1).size());
    // One below the limit of 250 that the columns test allows. An exact value is expected, so both
    // a longer name and a shortened 2.215.2100 are noticed.
    EXPECT_EQ(maior, 249);
    EXPECT_EQ(linha(stn()[QStringLiteral("2020")], QStringLiteral("2.215.2100"))->campo(1).size(),
              249);
}

TEST(CargaFonteSTNDados, RowsOnlyFromTheirYear)
{
    // Source without the kind digit, and the first year in which its rows hold. The three kinds of
    // a source share that year, so five entries cover 15 rows.
    const std::map<QString, int> desde = {
        {"545", 2025}, {"747", 2025}, {"748", 2025}, {"804", 2025}, {"722", 2026}};
    for (const QString& lista : stn().nomes())
        for (const Linha& l : stn()[lista]) {
            // The codes up to 2021 leave eight characters here, such as "214.2100", and so cannot
            // match the three-digit keys.
            const auto it = desde.find(l.campo(0).mid(2));
            const bool marcada = lista == QLatin1String("2024+") && it != desde.end();
            // Zero marks a row with no first year. The last year is zero for the whole table, and
            // the count for 2031 shows that zero is not taken as a limit.
            EXPECT_EQ(l.desde, marcada ? it->second : 0) << l.campo(0).toStdString();
            EXPECT_EQ(l.ate, 0) << l.campo(0).toStdString();
        }
}

struct Sonda
{
    // A probe is the code whose presence tells the load that the year's block is already stored.
    // 2019 has no entry below, because its load is set off by a code that is present, not by one
    // that is absent.
    const char* lista;
    int ano;
    const char* codigo;
};

class CargaFonteSTNSondas : public testing::TestWithParam<Sonda>
{
};

// A probe must hold in its year and have a name. If the load did not write it, the guard would
// find nothing the next time and the block would be written at each load.
TEST_P(CargaFonteSTNSondas, ProbeCodeWrittenInItsYear)
{
    const Linha* l =
        linha(stn()[QString::fromUtf8(GetParam().lista)], QString::fromUtf8(GetParam().codigo));
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->vale(GetParam().ano));
    EXPECT_FALSE(l->campo(1).isEmpty());
}

// Each year's probe is a code that the year before does not write: 9.720 is absent from the 2023
// list, and 9.545 and 9.722 are in "2024+" but start in 2025 and 2026.
INSTANTIATE_TEST_SUITE_P(CargaFonteSTNAnos, CargaFonteSTNSondas,
                         testing::Values(Sonda{"2020", 2020, "1.214.2100"},
                                         Sonda{"2021", 2021, "1.129.0040"},
                                         Sonda{"2022", 2022, "9.715"}, Sonda{"2023", 2023, "9.605"},
                                         Sonda{"2024+", 2024, "9.720"},
                                         Sonda{"2024+", 2025, "9.545"},
                                         Sonda{"2024+", 2026, "9.722"}));

// The other half of the probe rule. If 9.545 were already written in 2024, the 2025 load would
// find it, stop, and leave out the 12 rows that start that year.
TEST(CargaFonteSTNDados, LaterProbesNotWrittenBeforeTheirYear)
{
    const Lista& l = stn()[QStringLiteral("2024+")];
    EXPECT_FALSE(linha(l, QStringLiteral("9.545"))->vale(2024));
    EXPECT_FALSE(linha(l, QStringLiteral("9.722"))->vale(2025));
    // The load of 2019 runs because this code is stored, and deletes it. Were it in the list, the
    // load would write it back and set itself off again.
    EXPECT_EQ(linha(stn()[QStringLiteral("2019")], QStringLiteral("1.941.0000")), nullptr);
    // This is its place in the list, not a promise that it is saved first: when another row fails,
    // the load holds 9.715 back, as the failure tests below expect.
    EXPECT_EQ(stn()[QStringLiteral("2022")].front().campo(0), QStringLiteral("9.715"));
}

// Rows of the national table as the load writes them.
struct Citada
{
    const char* lista;
    const char* codigo;
    const char* nome;
    // Entries that leave this out get the null pointer from the default. An empty string would be
    // something else: it would demand an empty FUNCAO text.
    const char* funcao = nullptr; // not checked when null
};

// Compares with the lists in memory, so a wrong text shows up here before the database tests have
// to be looked at.
class CargaFonteSTNCitadas : public testing::TestWithParam<Citada>
{
};

// Compares whole texts with no trimming or folding, so doubled blanks, long dashes and odd
// spellings in the entries below are deliberate parts of the expectation.
TEST_P(CargaFonteSTNCitadas, WrittenExactly)
{
    const Citada& c = GetParam();
    const Linha* l = linha(stn()[QString::fromUtf8(c.lista)], QString::fromUtf8(c.codigo));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->campo(1), QString::fromUtf8(c.nome));
    if (c.funcao) {
        EXPECT_EQ(l->campo(2), QString::fromUtf8(c.funcao));
    }
}

// Chosen to cover each list and the texts that are easy to lose: the doubled blank of 1.213.0000,
// the equal names of kinds 1 and 2 in 2021, and 1.501, whose FUNCAO text changes from "enquadrem"
// in 2022 to "enquadram" with a full stop from 2023 on.
INSTANTIATE_TEST_SUITE_P(
    CargaFonteSTNLinhas, CargaFonteSTNCitadas,
    testing::Values(
        Citada{"2019", "1.001.0000", "Recursos Ordinários - Recursos do Exercício Corrente"},
        Citada{"2019", "2.001.0000", "Recursos Ordinários - Recursos de Exercícios Anteriores"},
        Citada{"2019", "1.116.0060",
               "Transferências do FUNDEB - Destinação 60% - Recursos do Exercício Corrente"},
        Citada{"2019", "1.213.0000",
               "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Estadual  "
               "- Recursos do Exercício Corrente"},
        Citada{"2019", "1.410.0111",
               "Recursos vinculados ao RPPS - Plano Previdenciário - Poder Executivo Estadual - "
               "Recursos do Exercício Corrente"},
        Citada{"2019", "1.410.0222",
               "Recursos vinculados ao RPPS - Plano Previdenciário - Poder Legislativo - Tribunal "
               "de Contas dos Distrito Federal - Recursos do Exercício Corrente"},
        Citada{"2019", "1.420.0223",
               "Recursos vinculados ao RPPS - Plano Financeiro - Poder Legislativo - Tribunal de "
               "Contas dos Distrito Federal - Recursos do Exercício Corrente"},
        Citada{"2019", "2.990.0000",
               "Outros Recursos Vinculados - Recursos de Exercícios Anteriores"},
        Citada{"2020", "1.001.0000", "Recursos Ordinários - Recursos do Exercício Corrente"},
        Citada{"2020", "1.214.2100",
               "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - "
               "Bloco de Custeio das Ações e Serviços Públicos de Saúde – Recursos destinados ao "
               "enfrentamento da COVID-19 no bojo da ação 21C0 - Recursos do Exercício Corrente"},
        Citada{"2020", "2.215.2100",
               "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - "
               "Bloco de Investimento na Rede de Serviços Públicos de Saúde – Recursos destinados "
               "ao enfrentamento da COVID-19 no bojo da ação 21C0 - Recursos de Exercícios "
               "Anteriores"},
        Citada{"2020", "1.550.0000",
               "Transferência Especial da União - Recursos do Exercício Corrente"},
        Citada{"2020", "1.560.0000",
               "Transferências da União – inciso I do art. 5º da Lei Complementar 173/2020. - "
               "Recursos do Exercício Corrente"},
        Citada{"2020", "1.961.0000",
               "Recursos de depósitos judiciais – Lides das quais o ente faz parte - Recursos do "
               "Exercício Corrente"},
        Citada{"2020", "2.961.0000",
               "Recursos de depósitos judiciais – Lides das quais o ente faz parte - Recursos de "
               "Exercícios Anteriores"},
        Citada{"2020", "1.962.0000",
               "Recursos de depósitos judiciais – Lides das quais o ente não faz parte - Recursos "
               "do Exercício Corrente"},
        Citada{"2020", "2.962.0000",
               "Recursos de depósitos judiciais – Lides das quais o ente não faz parte - Recursos "
               "de Exercícios Anteriores"},
        Citada{"2021", "1.001.0000", "Recursos Ordinários"},
        Citada{"2021", "2.001.0000", "Recursos Ordinários"},
        Citada{"2021", "1.112.0000", "Transferências do FUNDEB - Impostos 70%"},
        Citada{"2021", "1.118.0000",
               "Transferências do FUNDEB 70% – Complementação da União - VAAT"},
        Citada{"2021", "1.129.0040",
               "Transferências do FUNDEB – Complementação da União - VAAT - Destinação 30%"},
        Citada{"2021", "1.214.2100",
               "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - "
               "Bloco de Manutenção das Ações e Serviços Públicos de Saúde – Recursos destinados "
               "ao enfrentamento da COVID-19 no bojo da ação 21C0."},
        Citada{"2021", "1.460.0000", "Recursos vinculados às pensões e aos inativos militares"},
        Citada{"2021", "2.990.0000", "Outros Recursos Vinculados"},
        Citada{"2022", "9.715",
               "Transferências Destinadas ao Setor Cultural - LC nº 195/2022 – Art. 5º - "
               "Audiovisual (Recursos Condicionados)",
               "Controla a parcela dos recursos provenientes das transferências efetuadas pela "
               "União destinadas ao setor cultural, especificamente ao setor audiovisual, como "
               "ação emergencial adotada em decorrência dos efeitos econômicos e sociais da "
               "pandemia da covid-19, em cumprimento ao Art. 5º da Lei Complementar nº 195, de 8 "
               "de julho de 2022."},
        Citada{"2022", "1.500", "Recursos não vinculados de Impostos (Exerc.Corrente)"},
        Citada{"2022", "2.500", "Recursos não vinculados de Impostos (Exerc.Anterior)"},
        Citada{"2022", "9.500", "Recursos não vinculados de Impostos (Recursos Condicionados)"},
        Citada{"2022", "1.501", "Outros Recursos não Vinculados (Exerc.Corrente)",
               "Outros recursos não vinculados que não se enquadrem na especificação acima"},
        Citada{"2022", "1.603",
               "Transferências Fundo a Fundo de Recursos do SUS provenientes do Governo Federal - "
               "Bloco de Estruturação da Rede de Serviços Públicos de Saúde – Recursos "
               "(Exerc.Corrente)"},
        Citada{"2022", "1.898", "Recursos não classificados – a classificar (Exerc.Corrente)"},
        Citada{"2022", "9.899", "Outros Recursos Vinculados (Recursos Condicionados)"},
        Citada{"2023", "1.501", "Outros Recursos não Vinculados (Exerc.Corrente)",
               "Outros recursos não vinculados que não se enquadram na especificação acima."},
        Citada{"2023", "1.502",
               "Recursos não vinculados da compensação de impostos. (Exerc.Corrente)"},
        Citada{"2023", "9.605",
               "Assistência financeira da União destinada à complementação ao pagamento dos pisos "
               "salariais para profissionais daenfermagem (Recursos Condicionados)"},
        Citada{"2023", "1.662",
               "Transferências de Recursos dos Fundos Municipais de Assistência Social "
               "(Exerc.Corrente)"},
        Citada{"2023", "1.712",
               "Transferências Fundo a Fundo de Recursos do Fundo Penitenciário - FUNPEN "
               "(Exerc.Corrente)"},
        Citada{"2023", "1.898", "Recursos a Classificar (Exerc.Corrente)"},
        Citada{"2023", "1.573",
               "Royalties e Participação Especial de Petróleo e Gás Natural Vinculados à Educação "
               "- Lei nº 12.858/2013 (Exerc.Corrente)"},
        Citada{"2023", "9.573",
               "Royalties e Participação Especial de Petróleo e Gás Natural Vinculados à Educação "
               "- Lei nº 12.858/2013 (Recursos Condicionados)"},
        Citada{"2023", "2.635",
               "Royalties e Participação Especial de Petróleo e Gás Natural vinculados à Saúde - "
               "Lei nº 12.858/2013 (Exerc.Anterior)"},
        Citada{"2023", "9.635",
               "Royalties e Participação Especial de Petróleo e Gás Natural vinculados à Saúde - "
               "Lei nº 12.858/2013 (Recursos Condicionados)"},
        Citada{"2024+", "1.501", "Outros Recursos não Vinculados (Exerc.Corrente)",
               "Outros recursos não vinculados que não se enquadram na especificação acima."},
        Citada{"2024+", "1.503",
               "Apoio financeiro da União em decorrência de estado de calamidade pública. "
               "(Exerc.Corrente)"},
        Citada{"2024+", "1.545", "Recursos de Precatórios do FUNDEB (2007- 2020) (Exerc.Corrente)"},
        Citada{"2024+", "9.545",
               "Recursos de Precatórios do FUNDEB (2007- 2020) (Recursos Condicionados)"},
        Citada{"2024+", "1.704",
               "Transferências da União Referentes a Compensações Financeiras pela Exploração de "
               "Recursos Naturais  (Exerc.Corrente)"},
        Citada{"2024+", "9.720",
               "Transferências da União Referentes às participações na exploração de Petróleo e "
               "Gás Natural destinadas ao FEP - Lei 9.478/1997 (Recursos Condicionados)"},
        Citada{"2024+", "1.721",
               "Transferências da União Referentes a Cessão Onerosa de Petróleo – Lei nº "
               "13.885/2019  (Exerc.Corrente)"},
        Citada{"2024+", "9.722",
               "Transferências do Fundo de Equalização Federativa (FEF) - LC nº 212/2025 – Propag "
               " (Recursos Condicionados)"},
        Citada{"2024+", "1.747", "Outras vinculações de transferências da União (Exerc.Corrente)"},
        Citada{"2024+", "1.748",
               "Outras vinculações de transferências dos Estados (Exerc.Corrente)"},
        Citada{"2024+", "1.804", "Demais Recursos Previdenciários (Exerc.Corrente)"}));

// The load on the sample database.
class CargaFonteSTN : public CargaTest
{
protected:
    // Runs the real load for one exercise, against whatever the test has left in the table.
    void roda(int ano) { entidade("MG", ano).ATUALIZA_FONTE_STN(); }

    // Runs one statement outside the load, for setting up and undoing. The parameters are bound on
    // request only, so that texts without them, such as the ALTER TABLE statements, can use the
    // same helper.
    void sql(const QString& texto, const QString& codigo = {}, int chave = 0)
    {
        // The connection is local to the call, so none from this helper is meant to be around when
        // a test expects outrasConexoes() to be zero.
        fb::Connection conexao(testsupport::embedded(exercisePath()));
        conexao.open();
        fb::Statement st(conexao, texto);
        // Tests for null, not for empty: the default argument is a null string, while an empty
        // code would still be bound.
        if (!codigo.isNull())
            st.bind(QStringLiteral("CODIGO"), codigo);
        // Zero means that the text has no CHAVE parameter. This is why insere uses -1, not 0, for
        // "no key given": its text has the parameter, which therefore must be bound.
        if (chave != 0)
            st.bind(QStringLiteral("CHAVE"), chave);
        st.execute();
    }
    // A row of another entity, with a name and a FUNCAO text that the load replaces; the key
    // is given by the database when none is given.
    void insere(const QString& codigo, int chave = -1)
    {
        // The texts 'antigo' and 'guardada' are markers. A test that finds them after the load
        // knows that the load left that column alone.
        sql(QStringLiteral("INSERT INTO FONTE_STN (PK_FONTE_STN, DB, FONTE_STN, NOME, FUNCAO) "
                           "VALUES (:CHAVE, 1, :CODIGO, 'antigo', 'guardada')"),
            codigo, chave);
    }
    // Most database tests begin with this, since the sample table may hold codes that change what
    // the guard decides.
    void esvazia() { executa({"DELETE FROM FONTE_STN"}); }
    int linhas() { return conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN")); }

    // Every stored row: key, code, name and FUNCAO text.
    QStringList tabela()
    {
        // Joining with a Null gives Null in SQL, so COALESCE keeps a row with an empty column from
        // vanishing as a whole. The '<null>' text also keeps Null apart from an empty string. The
        // order is fixed so that two snapshots can be compared directly.
        return coluna(QStringLiteral("SELECT PK_FONTE_STN || '|' || FONTE_STN || '|' || "
                                     "COALESCE(NOME, '<null>') || '|' || COALESCE(FUNCAO, "
                                     "'<null>') FROM FONTE_STN ORDER BY FONTE_STN, PK_FONTE_STN"));
    }
    // Name and FUNCAO text of each stored code ("|" between them), one entry per row.
    std::map<QString, QStringList> porCodigo()
    {
        // The value is a list so that a code stored twice shows up as two entries, not as one that
        // overwrites the other. Null and empty read the same here, unlike in tabela(), because the
        // lists give an empty text where they have none.
        std::map<QString, QStringList> rows;
        for (const QString& r : coluna(QStringLiteral(
                 "SELECT FONTE_STN || '|' || COALESCE(NOME, '') || '|' || COALESCE(FUNCAO, '') "
                 "FROM FONTE_STN")))
            rows[r.section(QLatin1Char('|'), 0, 0)] << r.section(QLatin1Char('|'), 1);
        return rows;
    }
    // Each row of the list that holds for the year is stored once with its name (and, when the
    // list gives one, its FUNCAO text); the rows of later years are not.
    void confereBloco(const QString& lista, int ano, const QStringList& existentes = {})
    {
        const std::map<QString, QStringList> gravados = porCodigo();
        for (const Linha& l : stn()[lista]) {
            const auto it = gravados.find(l.campo(0));
            if (!l.vale(ano)) {
                // A code the test itself stored beforehand may still be there although it does not
                // hold for the year, so it is not taken as a row written too early.
                if (!existentes.contains(l.campo(0))) {
                    EXPECT_EQ(it, gravados.end()) << l.campo(0).toStdString();
                }
                continue;
            }
            // These two stop only this helper, not the test that called it. They keep the lines
            // below from reading an entry that is not there.
            ASSERT_NE(it, gravados.end()) << l.campo(0).toStdString();
            ASSERT_EQ(it->second.size(), 1) << l.campo(0).toStdString();
            // Takes the part before the first bar. The FUNCAO check below takes everything after
            // it, so a bar inside that text would do no harm.
            EXPECT_EQ(it->second.front().section(QLatin1Char('|'), 0, 0), l.campo(1));
            // Where the list has no text, a stored one may remain, so there is nothing to compare.
            if (!l.campo(2).isEmpty()) {
                EXPECT_EQ(it->second.front().section(QLatin1Char('|'), 1), l.campo(2));
            }
        }
    }
};

// The guard of each year: the codes stored beforehand and whether the year's rows are written.
struct Guarda
{
    // The exercise passed to the load. The list name below is used only when escreve is true, so
    // 2018 can leave it empty.
    int ano;
    const char* lista;
    // Codes parted by blanks; empty stands for an empty table.
    const char* existentes;
    bool escreve;
};

// CargaFonteSTN already brings a test class as its base, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second one.
class CargaFonteSTNGuarda : public CargaFonteSTN, public testing::WithParamInterface<Guarda>
{
};

TEST_P(CargaFonteSTNGuarda, WritesTheYearOnlyWhenItsGuardSaysSo)
{
    const Guarda& g = GetParam();
    esvazia();
    // SkipEmptyParts matters for the empty text: without it the split gives one empty code, and
    // the table would not be empty when the load runs.
    const QStringList existentes =
        QString::fromUtf8(g.existentes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& codigo : existentes)
        insere(codigo);
    // Taken after the inserts, so it holds what the load finds.
    const QStringList antes = tabela();

    roda(g.ano);

    EXPECT_EQ(outrasConexoes(), 0);
    if (!g.escreve) {
        // Keys and texts must be the same too, which shows that neither the repair of short codes
        // nor the purge ran: in 2018 the stored "1.500" stays short.
        EXPECT_EQ(tabela(), antes);
        return;
    }
    const QString lista = QString::fromUtf8(g.lista);
    confereBloco(lista, g.ano, existentes);
    // Rows of the list that hold for the year. After the purge the table must hold exactly these.
    int doAno = 0;
    for (const Linha& l : stn()[lista])
        doAno += l.vale(g.ano) ? 1 : 0;
    if (g.ano >= 2023) {
        // The purge took every code that nothing uses.
        EXPECT_EQ(linhas(), doAno);
        return;
    }
    // Up to 2022 the stored codes stay, the short ones repaired in 2019 to 2021; 2019 deletes
    // "1.941.0000".
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE FONTE_STN = "
                                   "'1.941.0000'")),
              0);
    for (const QString& codigo : existentes) {
        // The one stored code that 2019 is expected to remove, as checked just above.
        if (codigo == QLatin1String("1.941.0000"))
            continue;
        // "1.500" is looked up as "1.500.0000" in 2019 to 2021 and as "1.500" in 2022, where the
        // short form is the regular one. A code of ten characters is expected unchanged.
        const QString guardado =
            g.ano <= 2021 && codigo.size() < 10 ? codigo + QStringLiteral(".0000") : codigo;
        EXPECT_EQ(porCodigo().count(guardado), 1u) << guardado.toStdString();
    }
    if (g.ano <= 2021) {
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE CHAR_LENGTH("
                                       "FONTE_STN) < 10")),
                  0);
    }
}

// 2019 runs when 1.941.0000 or a short code is stored, so an empty table is left empty. From 2020
// on a block runs when its probe is absent. In 2020 and 2021 a short code sets it off even with
// the probe there: "1.214.2100" alone stops 2020, "1.214.2100 1.500" does not. An earlier year's
// probe does not stop a later one, as with 9.720 in 2025.
INSTANTIATE_TEST_SUITE_P(
    CargaFonteSTNAnos, CargaFonteSTNGuarda,
    testing::Values(Guarda{2018, "", "1.500", false}, Guarda{2019, "2019", "", false},
                    Guarda{2019, "2019", "1.001.0000 2.990.0000", false},
                    Guarda{2019, "2019", "1.001.0000 1.941.0000", true},
                    Guarda{2019, "2019", "1.500", true}, Guarda{2020, "2020", "1.214.2100", false},
                    Guarda{2020, "2020", "", true}, Guarda{2020, "2020", "1.214.2100 1.500", true},
                    Guarda{2021, "2021", "1.129.0040 1.001.0000", false},
                    Guarda{2021, "2021", "1.214.2100", true},
                    Guarda{2021, "2021", "1.129.0040 1.500", true},
                    Guarda{2022, "2022", "9.715 1.500", false},
                    Guarda{2022, "2022", "1.001.0000 1.500 1.715", true},
                    Guarda{2023, "2023", "9.605", false}, Guarda{2023, "2023", "9.715", true},
                    Guarda{2024, "2024+", "9.720", false}, Guarda{2024, "2024+", "", true},
                    Guarda{2025, "2024+", "9.545", false}, Guarda{2025, "2024+", "9.720", true},
                    Guarda{2026, "2024+", "9.722", false}, Guarda{2026, "2024+", "9.545", true},
                    Guarda{2031, "2024+", "9.722", false}, Guarda{2031, "2024+", "", true}));

TEST_F(CargaFonteSTN, RowCountsFrom2024)
{
    for (const auto& [ano, total] : {std::pair{2024, 267}, {2025, 279}, {2031, 282}}) {
        // Starting from an empty table makes the total that of a single load and keeps the year
        // before from adding to it.
        esvazia();
        roda(ano);
        EXPECT_EQ(linhas(), total) << ano;
    }
    // 2024 writes none of the later sources.
    esvazia();
    roda(2024);
    // SQL counts positions from 1, so three characters from the third on are the source: "9.545"
    // gives '545'. The query thus covers the three kinds at once.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE SUBSTRING(FONTE_STN "
                                   "FROM 3 FOR 3) IN ('545', '722', '747', '748', '804')")),
              0);
}

// "1.001" becomes "1.001.0000", the same row, and takes the year's name; 2020 leaves the stored
// FUNCAO text as it was.
TEST_F(CargaFonteSTN, ShortCodeRepairedAndRenamed)
{
    esvazia();
    // The key 501 is the proof of "the same row": a row deleted and written anew would have
    // another key.
    insere(QStringLiteral("1.001"), 501);
    // The probe of 2020 is stored, so it is the short code alone that makes the year run.
    insere(QStringLiteral("1.214.2100"), 502);

    roda(2020);

    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE FONTE_STN = '1.001'")), 0);
    EXPECT_EQ(le(QStringLiteral("SELECT PK_FONTE_STN || '|' || NOME || '|' || FUNCAO FROM "
                                "FONTE_STN WHERE FONTE_STN = '1.001.0000'"))
                  .toString(),
              QStringLiteral("501|Recursos Ordinários - Recursos do Exercício Corrente|guardada"));
    // Both stored codes end up as codes of the list, so the load adds 128 rows and the total is
    // the list's 130. A repair that added a row would give 131.
    EXPECT_EQ(linhas(), 130);
}

// A stored code keeps its key and takes the year's name; from 2022 also the FUNCAO text the
// list gives, before that the stored one stays.
struct Renomeada
{
    int ano;
    const char* gatilho; // a code that makes the year run, or ""
    const char* codigo;
    // Name and FUNCAO text expected after the load. "guardada" as the FUNCAO text means that the
    // stored one must survive.
    const char* nome;
    const char* funcao;
};

class CargaFonteSTNRenomeia : public CargaFonteSTN, public testing::WithParamInterface<Renomeada>
{
};

// Reads the row back by its code and compares key, name and FUNCAO text in one string, so a row
// replaced by a new one fails even when its texts are right.
TEST_P(CargaFonteSTNRenomeia, StoredCodeTakesTheYearsTexts)
{
    const Renomeada& r = GetParam();
    esvazia();
    insere(QString::fromUtf8(r.codigo), 601);
    // An empty text has its end mark as the first character, so nothing is inserted then. Only
    // 2019 needs a trigger; in the other years the absent probe is enough.
    if (*r.gatilho)
        insere(QString::fromUtf8(r.gatilho));
    // In use, so that the purge of 2023 on keeps the row.
    sql(QStringLiteral("INSERT INTO DESDIS (PK_DESDIS, FICHA, FONTE_STN) VALUES (900001, 900001, "
                       ":CODIGO)"),
        QString::fromUtf8(r.codigo));

    roda(r.ano);

    EXPECT_EQ(
        le(QStringLiteral("SELECT PK_FONTE_STN || '|' || NOME || '|' || FUNCAO FROM "
                          "FONTE_STN WHERE FONTE_STN = '%1'")
               .arg(QString::fromUtf8(r.codigo)))
            .toString(),
        QStringLiteral("601|%1|%2").arg(QString::fromUtf8(r.nome), QString::fromUtf8(r.funcao)));
}

INSTANTIATE_TEST_SUITE_P(
    CargaFonteSTNAnos, CargaFonteSTNRenomeia,
    testing::Values(
        Renomeada{2019, "1.941.0000", "2.001.0000",
                  "Recursos Ordinários - Recursos de Exercícios Anteriores", "guardada"},
        Renomeada{2020, "", "1.961.0000",
                  "Recursos de depósitos judiciais – Lides das quais o ente faz parte - Recursos "
                  "do Exercício Corrente",
                  "guardada"},
        Renomeada{2021, "", "1.460.0000", "Recursos vinculados às pensões e aos inativos militares",
                  "guardada"},
        Renomeada{2022, "", "1.501", "Outros Recursos não Vinculados (Exerc.Corrente)",
                  "Outros recursos não vinculados que não se enquadrem na especificação acima"},
        Renomeada{2022, "", "9.500", "Recursos não vinculados de Impostos (Recursos Condicionados)",
                  "guardada"},
        Renomeada{2023, "", "9.573",
                  "Royalties e Participação Especial de Petróleo e Gás Natural Vinculados à "
                  "Educação - Lei nº 12.858/2013 (Recursos Condicionados)",
                  "guardada"},
        Renomeada{2024, "", "2.501", "Outros Recursos não Vinculados (Exerc.Anterior)",
                  "Outros recursos não vinculados que não se enquadram na especificação acima."}));

// What keeps a code through the purge: a record of any of the nine tables carrying it, or a
// reference by key from the plan tables (deleting it would leave the plan row pointing at a key
// that no longer exists).
struct Uso
{
    const char* codigo;
    // Fixed by the test because the plan tables refer to the row by key: the records for
    // 1.021.0000 and 1.022.0000 carry 7021 and 7022, not the code.
    int chave;
    const char* sql; // the record that uses it, or null
    // Whether the code is still stored after the load of 2023, and after that of 2024.
    bool fica2023;
    bool fica2024;
};

// The codes have the ten-character form, which the lists of 2023 and 2024 do not contain, so the
// load cannot write them back and one found afterwards was really kept. The first has no record
// and must go; nine are held by code and two by key. A further table that protects codes needs a
// line here.
const Uso kUsos[] = {
    {"1.001.0000", 7001, nullptr, false, false},
    {"1.011.0000", 7011,
     "INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONTE_STN) VALUES (900011, '1.011.0000')", true, true},
    {"1.012.0000", 7012,
     "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FONTE_STN) VALUES (900012, '1.012.0000')",
     true, true},
    {"1.013.0000", 7013,
     "INSERT INTO DESDIS (PK_DESDIS, FICHA, FONTE_STN) VALUES (900013, 900013, '1.013.0000')", true,
     true},
    {"1.014.0000", 7014, "INSERT INTO DESORC (PK_DESORC, FONTE_STN) VALUES (900014, '1.014.0000')",
     true, true},
    {"1.015.0000", 7015,
     "INSERT INTO RECDIS (PK_RECDIS, FICHA, FONTE_STN) VALUES (900015, 900015, '1.015.0000')", true,
     true},
    {"1.016.0000", 7016, "INSERT INTO RECORC (PK_RECORC, FONTE_STN) VALUES (900016, '1.016.0000')",
     true, true},
    {"1.017.0000", 7017, "INSERT INTO EXTRA (PK_EXTRA, FONTE_STN) VALUES (900017, '1.017.0000')",
     true, true},
    {"1.018.0000", 7018,
     "INSERT INTO CADCONV_DETALHE (PK_CADCONV_DETALHE, FONTE_STN) VALUES (900018, '1.018.0000')",
     true, true},
    {"1.019.0000", 7019, "INSERT INTO DESPES (PKEMP, FONTE_STN) VALUES (900019, '1.019.0000')",
     true, true},
    {"1.021.0000", 7021,
     "INSERT INTO PLA_PPAACOESDET (PK_PLA_PPAACOESDET, FK_FONTE_STN) VALUES (900021, 7021)", true,
     true},
    {"1.022.0000", 7022,
     "INSERT INTO PLA_PPARECEITA (PK_PLA_PPARECEITA, FK_FONTE_STN) VALUES (900022, 7022)", true,
     true},
};

class CargaFonteSTNPurga : public CargaFonteSTN, public testing::WithParamInterface<int>
{
};

// Stores the codes and their records first, runs the load once, and then looks at these codes
// alone; the block's own rows do not matter here.
TEST_P(CargaFonteSTNPurga, CodesNothingUsesGo)
{
    const int ano = GetParam();
    esvazia();
    for (const Uso& u : kUsos) {
        insere(QString::fromUtf8(u.codigo), u.chave);
        // The statement has its values written in, so sql is called without a code or key to bind.
        if (u.sql)
            sql(QString::fromUtf8(u.sql));
    }

    roda(ano);

    const std::map<QString, QStringList> gravados = porCodigo();
    for (const Uso& u : kUsos)
        EXPECT_EQ(gravados.count(QString::fromUtf8(u.codigo)),
                  (ano == 2023 ? u.fica2023 : u.fica2024) ? 1u : 0u)
            << u.codigo;
}

INSTANTIATE_TEST_SUITE_P(CargaFonteSTNAnos, CargaFonteSTNPurga, testing::Values(2023, 2024));

// Once a year's rows are stored, its guard keeps the next run from writing anything.
class CargaFonteSTNSegunda : public CargaFonteSTN, public testing::WithParamInterface<int>
{
};

// Compares full snapshots, keys included, so rows that were deleted and written again under other
// keys would be noticed as well as added ones.
TEST_P(CargaFonteSTNSegunda, SecondRunWritesNothingNew)
{
    const int ano = GetParam();
    esvazia();
    // Without this code an empty table does not make 2019 run. The first load deletes it, which is
    // what stops the second; in the other years the stored probe does.
    if (ano == 2019)
        insere(QStringLiteral("1.941.0000"));
    roda(ano);
    const QStringList depois = tabela();
    // Makes sure that the first load wrote a block. Two snapshots of an empty table would be equal
    // as well.
    ASSERT_GT(depois.size(), 100);

    roda(ano);

    EXPECT_EQ(tabela(), depois);
}

INSTANTIATE_TEST_SUITE_P(CargaFonteSTNAnos, CargaFonteSTNSegunda,
                         testing::Values(2019, 2020, 2021, 2022, 2023, 2024, 2025, 2031));

// A save the database refuses stores none of the block's rows and says so, while the short-code
// repair, the deletion of "1.941.0000" and the purge, run and committed before it, stay. From
// 2020 the probe's code was not stored, so the next load writes the block; in 2019 the deletion
// took the code that makes the year run, and a repaired table gives the guard nothing either.
struct Falha
{
    // Becomes part of the test's name, so it may hold only letters and digits and must be unique
    // in the list.
    const char* caso;
    int ano;
    std::vector<const char*> existentes;
    // Statements run after the codes are stored and before the load; desfaz holds those that undo
    // them before the second load.
    std::vector<const char*> prepara;
    std::vector<const char*> desfaz;
    QStringList depois; // the codes left by the refused save
    int total;          // rows after the next load
};

class CargaFonteSTNFalha : public CargaFonteSTN, public testing::WithParamInterface<Falha>
{
};

// Two loads with the constraint dropped in between: the first shows what outlives a refused save,
// the second whether the guard lets the block be written once the cause is gone.
TEST_P(CargaFonteSTNFalha, RefusedSaveKeepsTheStatementsBeforeIt)
{
    const Falha& f = GetParam();
    esvazia();
    for (const char* codigo : f.existentes)
        insere(QString::fromUtf8(codigo));
    for (const char* s : f.prepara)
        sql(QString::fromUtf8(s));

    roda(f.ano);

    // Compares the complete list of codes, so a single row of the refused block left in the table
    // fails the test.
    EXPECT_EQ(coluna(QStringLiteral("SELECT FONTE_STN FROM FONTE_STN ORDER BY FONTE_STN")),
              f.depois);
    // The beginning and the end of the message are checked, and what the database itself says in
    // between is left open.
    const QString erros = verificacao->Erros();
    EXPECT_TRUE(erros.startsWith(QLatin1String("Erro :"))) << erros.toStdString();
    EXPECT_TRUE(erros.endsWith(QLatin1String("\rNenhuma linha da tabela FONTE_STN foi gravada.")))
        << erros.toStdString();
    // A connection left behind on the failure path would show here.
    EXPECT_EQ(outrasConexoes(), 0);

    for (const char* s : f.desfaz)
        sql(QString::fromUtf8(s));
    roda(f.ano);
    EXPECT_EQ(linhas(), f.total);
}

// Names one code in each form, so the same constraint refuses a row of the long lists (2.990.0000)
// and of the short ones (2.899). The codes stored beforehand in the cases are neither of them, so
// the constraint can be added.
const char kRecusa[] =
    "ALTER TABLE FONTE_STN ADD CONSTRAINT CK_FONTE_STN_RECUSADA CHECK (FONTE_STN <> '2.990.0000' "
    "AND FONTE_STN <> '2.899')";
const char kAceita[] = "ALTER TABLE FONTE_STN DROP CONSTRAINT CK_FONTE_STN_RECUSADA";

// The totals follow from the guard. In 2024 the probe is absent, so the second load writes 267
// rows. In 2019 the trigger is deleted or already lengthened, so nothing is added to 0 or 1 rows.
// In 2020 the probe was stored by the test and the short code is repaired, so the 2 rows remain.
INSTANTIATE_TEST_SUITE_P(
    CargaFonteSTNCasos, CargaFonteSTNFalha,
    testing::Values(
        // "1.777" is used by no record: the purge took it.
        Falha{"Recusada", 2024, {"1.777"}, {kRecusa}, {kAceita}, {}, 267},
        Falha{"Recusada2019Pelo941", 2019, {"1.941.0000"}, {kRecusa}, {kAceita}, {}, 0},
        Falha{"Recusada2019PeloCurto", 2019, {"1.001"}, {kRecusa}, {kAceita}, {"1.001.0000"}, 1},
        Falha{"Recusada2020PeloCurto",
              2020,
              {"1.001", "1.214.2100"},
              {kRecusa},
              {kAceita},
              {"1.001.0000", "1.214.2100"},
              2}),
    [](const testing::TestParamInfo<Falha>& info) { return std::string(info.param.caso); });

// A row that fails as it is written is left out and named; the other rows are saved, and the
// probe's code waits, so the next load writes the missing row. A column that the load does not
// fill and that takes no Null makes every new row fail; the codes already stored take their
// names.
TEST_F(CargaFonteSTN, AFailingRowLeavesTheOtherRowsSavedAndTheProbeForTheNextLoad)
{
    esvazia();
    roda(2022);
    ASSERT_EQ(linhas(), 237);
    // One ordinary row and the probe. Removing 9.715 is what lets 2022 run again; removing 1.501
    // gives the load a new row that can fail.
    sql(QStringLiteral("DELETE FROM FONTE_STN WHERE FONTE_STN IN ('1.501', '9.715')"));
    // Clears the names so that the load's updates of the stored rows can be told from names left
    // by the first load.
    sql(QStringLiteral("UPDATE FONTE_STN SET NOME = NULL"));
    // The default gives the 235 rows already stored a value, so updating them still works while
    // new rows fail.
    sql(QStringLiteral("ALTER TABLE FONTE_STN ADD OBRIGATORIA INTEGER DEFAULT 1 NOT NULL"));

    roda(2022);
    // 237 less the two deleted: 1.501 failed, and 9.715 was not written without it.
    EXPECT_EQ(linhas(), 235);
    // The stored rows were saved: each takes its name again where the list gives one.
    int nomeados = 0;
    // Rows without a name in the list stay Null and are not counted, nor are the two that are not
    // stored.
    for (const Linha& l : stn()[QStringLiteral("2022")])
        if (!l.campo(1).isEmpty() && l.campo(0) != QLatin1String("1.501") &&
            l.campo(0) != QLatin1String("9.715"))
            ++nomeados;
    // Keeps the comparison below from passing with zero on both sides.
    EXPECT_GT(nomeados, 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN WHERE NOME IS NOT NULL")),
              nomeados);
    const QString erros = verificacao->Erros();
    EXPECT_TRUE(erros.startsWith(QLatin1String("Erro :"))) << erros.toStdString();
    EXPECT_TRUE(erros.contains(QStringLiteral("\rLinha não gravada: FONTE_STN = 1.501")))
        << erros.toStdString();
    // The message must end by naming the probe, since that is the code whose absence makes the
    // next load try again.
    EXPECT_TRUE(erros.endsWith(QStringLiteral("\rA próxima carga tenta gravar de novo as linhas "
                                              "que faltam; o código 9.715 só é gravado depois "
                                              "delas.")))
        << erros.toStdString();

    // With the cause gone the absent probe lets the block run, and the two rows bring the total
    // back to 237.
    sql(QStringLiteral("ALTER TABLE FONTE_STN DROP OBRIGATORIA"));
    roda(2022);
    EXPECT_EQ(linhas(), 237);
    confereBloco(QStringLiteral("2022"), 2022);
}

// A row that fails on every load: a save that the database refuses (nothing of the block is
// stored), or a new row that lacks a column the table requires (the other rows are stored and
// the probe's code waits). Each load names the row and promises nothing; the second leaves the
// same codes with the same texts, though the purge of 2024 on takes every code that no record
// uses and the block writes it again as a new row; once the cause is gone the next load writes
// the whole block.
struct Duradoura
{
    const char* caso;
    std::vector<const char*> prepara; // after a first, whole load
    // A single statement that removes the cause before the last load.
    const char* desfaz;
    // The failing row as the message names it, without the words that come before it.
    const char* linha;
    const char* depois; // the end of the error text
};

class CargaFonteSTNDuradoura : public CargaFonteSTN, public testing::WithParamInterface<Duradoura>
{
};

// One whole load, then the damage, two loads under it and a last one after the cause is gone. The
// two middle loads have to leave the same content, so repeating a failing load neither adds nor
// loses rows.
TEST_P(CargaFonteSTNDuradoura, ARepeatedLoadChangesNoStoredRow)
{
    const Duradoura& d = GetParam();
    esvazia();
    // The records are cleared too, since codes they use would outlive the purge and change the
    // totals.
    esvaziaRegistros();
    roda(2024);
    ASSERT_EQ(linhas(), 267);
    for (const char* s : d.prepara)
        sql(QString::fromUtf8(s));
    // Filled from porCodigo and not from tabela, because rows that are purged and written again
    // may get new keys; codes and texts are what has to stay the same.
    std::map<QString, QStringList> antes;
    for (int carga = 1; carga <= 2; ++carga) {
        roda(2024);
        const QString erros = verificacao->Erros();
        EXPECT_TRUE(
            erros.contains(QStringLiteral("\rLinha não gravada: ") + cargateste::u(d.linha)))
            << "carga " << carga << ": " << erros.toStdString();
        EXPECT_TRUE(erros.endsWith(cargateste::u(d.depois)))
            << "carga " << carga << ": " << erros.toStdString();
        // The first load under the damage sets the reference, not the state before it, since that
        // load may itself change the table.
        if (carga == 1)
            antes = porCodigo();
        else
            EXPECT_EQ(porCodigo(), antes);
    }
    sql(QString::fromUtf8(d.desfaz));
    roda(2024);
    // Also shows that messages of the earlier failed loads do not linger after a load that goes
    // well.
    EXPECT_TRUE(verificacao->Erros().isEmpty()) << verificacao->Erros().toStdString();
    EXPECT_EQ(linhas(), 267);
    confereBloco(QStringLiteral("2024+"), 2024);
}

// In the first case the refused save leaves the table empty both times. In the second, 265 of the
// 267 codes are held by records. The order of its statements matters: the records are copied after
// the two codes are deleted, so those two are not among them, and the required column comes last.
INSTANTIATE_TEST_SUITE_P(
    CargaFonteSTNCasos, CargaFonteSTNDuradoura,
    testing::Values(
        Duradoura{"SalvaRecusada",
                  {"DELETE FROM FONTE_STN",
                   "ALTER TABLE FONTE_STN ADD CONSTRAINT CK_FONTE_STN_RECUSADA CHECK (FONTE_STN "
                   "<> '1.500')"},
                  "ALTER TABLE FONTE_STN DROP CONSTRAINT CK_FONTE_STN_RECUSADA",
                  "FONTE_STN = 1.500",
                  "\rNenhuma linha da tabela FONTE_STN foi gravada."},
        // The records use every other code, so the purge keeps them: the two codes deleted
        // are the only new rows, and the new rows fail.
        Duradoura{"LinhaQueFalha",
                  {"DELETE FROM FONTE_STN WHERE FONTE_STN IN ('1.501', '9.720')",
                   "INSERT INTO PPA_ACOES (FONTE_STN) SELECT FONTE_STN FROM FONTE_STN",
                   "ALTER TABLE FONTE_STN ADD OBRIGATORIA INTEGER DEFAULT 1 NOT NULL"},
                  "ALTER TABLE FONTE_STN DROP OBRIGATORIA",
                  "FONTE_STN = 1.501",
                  "\rA próxima carga tenta gravar de novo as linhas que faltam; o código 9.720 "
                  "só é gravado depois delas."}),
    [](const testing::TestParamInfo<Duradoura>& info) { return std::string(info.param.caso); });

// A short code whose long form the table holds already stays as it is, so a table that keeps
// its codes unique takes the block; the long code takes the year's name.
TEST_F(CargaFonteSTN, ShortCodeWhoseLongFormIsHeldStays)
{
    esvazia();
    // With this index, lengthening "1.001" to a code that another row already has would be refused
    // by the database.
    sql(QStringLiteral("CREATE UNIQUE INDEX UQ_FONTE_STN ON FONTE_STN (FONTE_STN)"));
    insere(QStringLiteral("1.001"), 501);
    insere(QStringLiteral("1.001.0000"), 502);

    // The short code stays in the table, so it makes 2020 run again although the probe is stored
    // by then. The second pass shows that this repeated run adds nothing and reports no error.
    for (int carga = 1; carga <= 2; ++carga) {
        roda(2020);
        EXPECT_TRUE(verificacao->Erros().isEmpty()) << verificacao->Erros().toStdString();
        // The list's 130 rows, among them the stored 1.001.0000, and the short "1.001", which is
        // not in the list.
        EXPECT_EQ(linhas(), 131) << "carga " << carga;
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT PK_FONTE_STN FROM FONTE_STN WHERE FONTE_STN = "
                                   "'1.001'")),
              501);
    EXPECT_EQ(texto(QStringLiteral("SELECT NOME FROM FONTE_STN WHERE PK_FONTE_STN = 502")),
              QStringLiteral("Recursos Ordinários - Recursos do Exercício Corrente"));
}

// An exercise that is no whole number reaches the caller; nothing is written and the
// connections end closed.
TEST_F(CargaFonteSTN, ExerciseThatIsNoNumberReachesTheCaller)
{
    // The table is not emptied first, so the comparison is made on the sample rows as they are.
    const QStringList antes = tabela();
    // Prepared outside the check below, so that only an exception from the load itself counts.
    TVerificacoesCadastro& v = entidade("MG", QStringLiteral("20x4"));

    EXPECT_ANY_THROW(v.ATUALIZA_FONTE_STN());

    EXPECT_EQ(tabela(), antes);
    EXPECT_EQ(outrasConexoes(), 0);
}

} // namespace
