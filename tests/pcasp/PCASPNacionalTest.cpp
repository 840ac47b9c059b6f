// Auxiliary files, own-resource filters and the national expense-nature list.
#include "PCASPBancos.h"

#include "common/AppException.h"
#include "support/QtPrinters.h"

namespace {

// Adds to the shared fixture a way to insert national rows, which the list and filter tests need
// for years and codes of their own.
class National : public BancosPCASP
{
protected:
    // A row of the national list (UF 'ZZ') of the year.
    void national(int pk, int year, const char* code, const char* tipo)
    {
        // The code must be eight digits without dots, since the parts are cut by position:
        // "33903900" gives 3, 3, 90, 39 and 00.
        const QString c = QString::fromLatin1(code);
        // Each arg call fills the lowest placeholders still open: pk takes %1, year takes %2, and
        // the last call fills %3 to %9 in one go, so digits inside the inserted texts are not
        // mistaken for placeholders.
        sql(codeTables, QStringLiteral("insert into TABCATEC (PK_TABCATEC, UF, ANO, CATEC, "
                                       "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, TIPO) "
                                       "values (%1, 'ZZ', %2, '%3', '%4', '%5', '%6', '%7', '%8', "
                                       "'%9')")
                            .arg(pk)
                            .arg(year)
                            .arg(c, c.mid(0, 1), c.mid(1, 1), c.mid(2, 2), c.mid(4, 2), c.mid(6, 2),
                                 QString::fromLatin1(tipo)));
    }
};

// The names are asked in lower and mixed case and must still be found.
TEST_F(National, AuxiliaryFilesByUpperCaseName)
{
    const auto pcasp = create(QStringLiteral("MG"));
    const std::optional<QVariant> leiaute =
        pcasp->RetornaArquivoAuxiliar(QStringLiteral("leiaute_vizid.txt"));
    ASSERT_TRUE(leiaute.has_value());
    EXPECT_EQ(leiaute->toByteArray(), QByteArray("TIPO;CODIGO;LINHA\r\n"));
    // An empty file is a value; a missing one is none.
    const std::optional<QVariant> vazio =
        pcasp->RetornaArquivoAuxiliar(QStringLiteral("Vazio.txt"));
    ASSERT_TRUE(vazio.has_value());
    EXPECT_TRUE(vazio->toByteArray().isEmpty());
    EXPECT_FALSE(pcasp->RetornaArquivoAuxiliar(QStringLiteral("NADA.TXT")).has_value());
    // The quotes must stay part of the name. Taken as SQL they would make the condition true for
    // every row, and some file would come back.
    EXPECT_FALSE(pcasp->RetornaArquivoAuxiliar(QStringLiteral("x' or '1' = '1")).has_value());
}

struct OwnCase
{
    const char* state;
    // Placed before each column in the condition, as "FON" in the MS case yields FON.FONCODIGO.
    const char* alias;
    // Compared character by character, including the blanks at both ends.
    const char* expected;
};

class OwnResources : public National, public testing::WithParamInterface<OwnCase>
{
};

TEST_P(OwnResources, ConditionOfTheState)
{
    EXPECT_EQ(create(QString::fromLatin1(GetParam().state))
                  ->FiltroRecursoProprio(QString::fromLatin1(GetParam().alias)),
              QString::fromLatin1(GetParam().expected));
}

// PE and SC have no condition and yield an empty text. The other states differ in the column they
// test: FONCODIGO for MS and RO, FONGRUPO for SP, VINGRUPO for MG, and for GO a code list joined
// with a second one that also depends on VINGRUPO.
INSTANTIATE_TEST_SUITE_P(
    States, OwnResources,
    testing::Values(
        OwnCase{"PE", "F", ""}, OwnCase{"SC", "F", ""},
        OwnCase{"GO", "F",
                " ((CAST(F.FONCODIGO AS INTEGER) IN (0,5,16,17,89)) OR  (CAST(F.FONCODIGO AS "
                "INTEGER) IN (90,91,92,93) AND F.VINGRUPO IN ('024','028','032'))) "},
        OwnCase{"MS", "FON", " ( CAST(FON.FONCODIGO AS INTEGER) IN (0,1) ) "},
        OwnCase{"SP", "F", " ( CAST(F.FONGRUPO AS INTEGER) IN (1,4,91,94) ) "},
        OwnCase{"MG", "D", " ( CAST(D.VINGRUPO AS INTEGER) IN (000,001) ) "},
        OwnCase{"RO", "F", " ( CAST(F.FONCODIGO AS INTEGER) IN (00,01) ) "}));

// The alias becomes part of the SQL text and cannot be bound as a parameter, so anything but an
// identifier, including a null string, must raise an exception.
TEST_F(National, AnAliasThatIsNoIdentifierIsRefused)
{
    const auto pcasp = create(QStringLiteral("SP"));
    EXPECT_THROW(pcasp->FiltroRecursoProprio(QStringLiteral("F.X) or (1=1")), AppException);
    EXPECT_THROW(pcasp->FiltroRecursoProprio(QString()), AppException);
}

struct ExistsCase
{
    const char* catec;
    // True accepts only an analytic row; false accepts a synthetic one too, which is why
    // 3.3.90.93.00 gets both answers below.
    bool analytic;
    bool expected;
};

class InNationalList : public National, public testing::WithParamInterface<ExistsCase>
{
};

TEST_P(InNationalList, ByTheFiveParts)
{
    EXPECT_EQ(create(QStringLiteral("MG"))
                  ->ExisteCatecNacional(QString::fromLatin1(GetParam().catec), GetParam().analytic),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, InNationalList,
                         testing::Values(ExistsCase{"3.3.90.30.00", true, true},
                                         ExistsCase{"33903000", false, true},
                                         ExistsCase{"3.3.90.93.00", true, false}, // synthetic
                                         ExistsCase{"3.3.90.93.00", false, true},
                                         ExistsCase{"3.3.90.30", false, false}, // no detail
                                         ExistsCase{"3.3.90.47.00", false, false}));

TEST_F(National, TheListIsLoadedOnceAndAnEmptyOneAnswersNothing)
{
    const auto pcasp = create(QStringLiteral("MG"));
    // This first question loads the list. The rows are then deleted, so the next two answers can
    // come only from what the service holds in memory, and FiltroCatec is shown to use the same
    // list.
    EXPECT_TRUE(pcasp->ExisteCatecNacional(QStringLiteral("3.3.90.39.00"), true));
    sql(codeTables, QStringLiteral("delete from TABCATEC where UF = 'ZZ'"));
    EXPECT_TRUE(pcasp->ExisteCatecNacional(QStringLiteral("3.3.90.39.00"), true));
    EXPECT_EQ(pcasp->FiltroCatec(QStringLiteral("3.3.90.39.00"), QString()),
              QStringLiteral(" TABCATEC.CATEC LIKE '339039%' "));

    const auto of2024 = create(QStringLiteral("MG"), QStringLiteral("2024"));
    // The list of 2024 is empty at this first question. The row added afterwards must not be seen,
    // which shows that an empty list counts as loaded and is not read again.
    EXPECT_FALSE(of2024->ExisteCatecNacional(QStringLiteral("3.3.90.39.00"), false));
    national(900, 2024, "33903900", "A");
    EXPECT_FALSE(of2024->ExisteCatecNacional(QStringLiteral("3.3.90.39.00"), false));
    // With an empty list there is no prefix to fall back to, so no filter is produced, not even
    // the '-1' one.
    EXPECT_TRUE(of2024->FiltroCatec(QStringLiteral("3.3.90.39.00"), QString()).isEmpty());
}

struct FilterCase
{
    const char* what;
    const char* state;
    const char* year;
    const char* catec;
    // Empty leaves the code as it is; otherwise it takes the place of the last part, so
    // 3.3.20.01.07 with "01" is treated like 3.3.20.01.01.
    const char* detalhe;
    const char* expected;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.what;
}

class CatecFilters : public National, public testing::WithParamInterface<FilterCase>
{
protected:
    void SetUp() override
    {
        National::SetUp();
        national(901, 2025, "31909400", "A");
        // Both years get the same two rows, so the differing RS results for 2020 and 2021 come
        // from the year alone. The keys stay distinct: 910 and 920 for 2020, 911 and 921 for 2021.
        for (int year : {2020, 2021}) {
            national(910 + year - 2020, year, "33200000", "S");
            national(920 + year - 2020, year, "33200101", "A");
        }
    }
};

TEST_P(CatecFilters, TakeTheLongestKnownPrefix)
{
    const FilterCase& c = GetParam();
    EXPECT_EQ(create(QString::fromLatin1(c.state), QString::fromLatin1(c.year))
                  ->FiltroCatec(QString::fromLatin1(c.catec), QString::fromLatin1(c.detalhe)),
              QString::fromLatin1(c.expected));
}

// The prefix shrinks until the list knows it: element 47 is unknown, so 339047 becomes 3390;
// modality 71 is unknown and leaves 33; group 2 is unknown and leaves 3. The widened filters
// depend on the detail as well: 3.3.90.93.98 adds 339098 for SC, but not once "01" replaces the
// 98.
INSTANTIATE_TEST_SUITE_P(
    Codes, CatecFilters,
    testing::Values(
        FilterCase{"element known", "MG", "2025", "3.3.90.39.01", "",
                   " TABCATEC.CATEC LIKE '339039%' "},
        FilterCase{"element unknown", "MG", "2025", "3.3.90.47.00", "",
                   " TABCATEC.CATEC LIKE '3390%' "},
        FilterCase{"modality unknown", "MG", "2025", "3.3.71.47.00", "",
                   " TABCATEC.CATEC LIKE '33%' "},
        FilterCase{"group unknown", "MG", "2025", "3.2.71.47.00", "", " TABCATEC.CATEC LIKE '3%' "},
        FilterCase{"category 7, all nines listed", "MG", "2025", "7.1.00.00.00", "",
                   " TABCATEC.CATEC LIKE '99999999%' "},
        FilterCase{"category 8", "MG", "2025", "8.1.00.00.00", "", " TABCATEC.CATEC LIKE '-1%' "},
        FilterCase{"GO moves 3.3.90.94 to group 1", "GO", "2025", "3.3.90.94", "",
                   " TABCATEC.CATEC LIKE '319094%' "},
        FilterCase{"MG keeps 3.3.90.94", "MG", "2025", "3.3.90.94", "",
                   " TABCATEC.CATEC LIKE '3390%' "},
        FilterCase{"RS widened from 2021", "RS", "2021", "3.3.20.01.01", "",
                   " (( TABCATEC.CATEC LIKE '332001%' ) OR (TABCATEC.CATEC LIKE '339098%') OR "
                   "(TABCATEC.CATEC LIKE '339198%')) "},
        FilterCase{"RS not widened in 2020", "RS", "2020", "3.3.20.01.01", "",
                   " TABCATEC.CATEC LIKE '332001%' "},
        FilterCase{"RS, detail replaced", "RS", "2021", "3.3.20.01.07", "01",
                   " (( TABCATEC.CATEC LIKE '332001%' ) OR (TABCATEC.CATEC LIKE '339098%') OR "
                   "(TABCATEC.CATEC LIKE '339198%')) "},
        FilterCase{"SP expense table widened", "SC", "2025", "3.3.90.93.98", "",
                   " (( TABCATEC.CATEC LIKE '339093%' ) OR (TABCATEC.CATEC LIKE '339098%')) "},
        FilterCase{"SP, another detail", "SC", "2025", "3.3.90.93.98", "01",
                   " TABCATEC.CATEC LIKE '339093%' "}));

// Category 7 leads to the all-nines code only while the list contains it; otherwise it gets the
// same '-1' filter as category 8.
TEST_F(National, CategorySevenWithoutTheAllNinesRow)
{
    sql(codeTables, QStringLiteral("delete from TABCATEC where UF = 'ZZ' and CATEC = '99999999'"));
    EXPECT_EQ(create(QStringLiteral("MG"))->FiltroCatec(QStringLiteral("7.1.00.00.00"), QString()),
              QStringLiteral(" TABCATEC.CATEC LIKE '-1%' "));
}

} // namespace
