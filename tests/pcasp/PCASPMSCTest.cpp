// Fragments of the matrix of balances.
#include "PCASPBancos.h"

#include "platform/db/Error.h"
#include "platform/text/Convert.h"
#include "support/QtPrinters.h"

namespace {

// The caller's query: balance rows A, their chart-of-accounts row X and a row B with both the
// matrix account and the financial attribute; the fragments bind the rest themselves.
const QString kSaldos = QStringLiteral(
    "(select cast('1' as varchar(10)) UG, cast('211110101' as varchar(21)) BALCO, "
    "cast('F' as varchar(1)) ISF, cast('1500' as varchar(10)) FONTE_STN, "
    "cast('1002' as varchar(4)) COMPFR_STN, cast('17115111' as varchar(25)) CODRE, "
    "cast('33903900' as varchar(12)) CDCATEC, cast('33903900' as varchar(12)) CDCATEC_STN, "
    "cast('10' as varchar(2)) CDFUNCAO, cast('301' as varchar(3)) CDSUBFUNCAO, "
    "cast('ED' as varchar(2)) TIPO_MSC, cast(2025 as integer) ANO_DOC, "
    "cast('15001002' as varchar(8)) FONRO, cast(1 as integer) NDOC from rdb$database) A "
    "left join CONPLA_TCE X on X.BALCO = A.BALCO "
    "left join (select cast('2111' as varchar(20)) CONTA_MATRIZ, "
    "cast('F' as varchar(1)) IDENTIFICADOR_SUP_FINAN, cast('211110101' as varchar(21)) BALCO "
    "from rdb$database) B on B.BALCO = A.BALCO");

// The fragments bring their own commas. A selection ends with one, so A.BALCO can follow it, and a
// grouping starts with one, so it can follow A.BALCO. An empty selection or grouping therefore
// still leaves a complete statement. The join must come right after the balance rows, because it
// refers to A and its columns are used in the other two parts.
QString statement(const QVariant& select, const QVariant& join, const QVariant& group)
{
    return QStringLiteral("select ") + select.toString() + QStringLiteral("A.BALCO from ") +
           kSaldos + join.toString() + QStringLiteral(" group by A.BALCO") + group.toString();
}

// The state and the year of one service; together they decide which fragments it hands out.
struct EntityCase
{
    const char* state;
    const char* year;
};

// The test framework finds this by the type of its argument, so it has to stay in the same
// namespace as the struct. Failures then show MG 2025 and not the bytes of two pointers.
void PrintTo(const EntityCase& c, std::ostream* os)
{
    *os << c.state << " " << c.year;
}

// Runs the fragments through the server for one state and year, so that a wrong table, column,
// alias or grouping shows as a failed prepare.
class Fragments : public BancosPCASP, public testing::WithParamInterface<EntityCase>
{
protected:
    void SetUp() override
    {
        // The base must go first: it copies the fixture and opens the code tables that the update
        // below writes to.
        BancosPCASP::SetUp();
        // A PB entity with the state's own revenue table, for the PB variant of the join.
        sql(codeTables, QStringLiteral("update ESTADOS_PCASP set UTILIZA_RECEITA_PADRAO = 'N' "
                                       "where UF = 'PB'"));
    }

    // Prepares the statement of every type that has fragments; returns the number prepared.
    int prepareAll(bool fonro)
    {
        const auto pcasp =
            create(QString::fromLatin1(GetParam().state), QString::fromLatin1(GetParam().year));
        int prepared = 0;
        // The range goes one past 0 to 9 at both ends. A type outside the band that suddenly had
        // fragments would be prepared too and would upset the count the tests expect.
        for (int tipo = -1; tipo <= 10; ++tipo) {
            SCOPED_TRACE(testing::Message() << "type " << tipo << (fonro ? " fonro" : ""));
            // Both families of fragments are asked through the same call, so the checks below hold
            // for either of them.
            auto part = [&](const char* p) {
                return fonro ? pcasp->CamposMSCFonro(tipo, QString::fromLatin1(p))
                             : pcasp->CamposMSC(tipo, QString::fromLatin1(p));
            };
            const QVariant s = part("S"), l = part("L"), g = part("G");
            // A selection without its grouping, or the reverse, could not form a statement. It
            // would also be skipped below without a word, so the mismatch is reported here.
            EXPECT_EQ(s.isValid(), g.isValid());
            // Up to 2017 the revenue level has no join: type 6 keeps only the origin join, whose
            // alias D the caller binds, so it does not prepare alone.
            const bool semJuncaoReceita =
                !fonro && tipo == 6 && QString::fromLatin1(GetParam().year).toInt() < 2018;
            // The test is for validity, not for emptiness. Type 0 has a valid but empty join, and
            // it still has to be prepared and counted.
            if (!s.isValid() || !l.isValid() || semJuncaoReceita)
                continue;
            try {
                // The fragments join tables of the accounting database, so they are prepared on
                // that connection. The statement is never executed; the count goes up only when
                // its construction has not thrown.
                fb::Statement prepare(accounting, statement(s, l, g));
                ++prepared;
            } catch (const fb::Error& error) {
                // A failure is recorded without ending the loop, so one run shows all the types
                // that do not prepare, with the full text of each statement.
                ADD_FAILURE() << error.what() << "\n" << statement(s, l, g).toStdString();
            }
        }
        return prepared;
    }
};

// The exact count matters because types without fragments are skipped silently, and a type that
// disappeared would otherwise go unnoticed. For 2017 it is 10 types less type 6, so 9; for 2018 it
// is types 0 to 8, also 9; from 2019 on it is 10.
TEST_P(Fragments, EveryTypeOfTheBandPreparesInAStatement)
{
    const int year = QString::fromLatin1(GetParam().year).toInt();
    const int types = year == 2018 ? 9 : 10; // 0 to 8, or 0 to 9
    EXPECT_EQ(prepareAll(false), year < 2018 ? types - 1 : types);
}

// Before 2022 the source detail fragments are invalid for all types, so nothing is prepared and
// the count is 0. From 2022 on types 0 to 9 must all prepare.
TEST_P(Fragments, EverySourceDetailTypePreparesFrom2022)
{
    const int year = QString::fromLatin1(GetParam().year).toInt();
    EXPECT_EQ(prepareAll(true), year < 2022 ? 0 : 10);
}

// The years surround the changes the counts depend on: 2017, 2018 and 2019 for the number of
// types, 2021 and 2022 for the source detail. States of different revenue lengths share a year
// because the joins differ between them.
INSTANTIATE_TEST_SUITE_P(
    Bands, Fragments,
    testing::Values(EntityCase{"SC", "2017"}, EntityCase{"MG", "2018"}, EntityCase{"RS", "2018"},
                    EntityCase{"BA", "2018"}, EntityCase{"PA", "2018"}, EntityCase{"MG", "2019"},
                    EntityCase{"PB", "2019"}, EntityCase{"RS", "2019"}, EntityCase{"PA", "2020"},
                    EntityCase{"MS", "2021"}, EntityCase{"BA", "2021"}, EntityCase{"MG", "2022"},
                    EntityCase{"PB", "2022"}, EntityCase{"MS", "2022"}, EntityCase{"PA", "2024"},
                    EntityCase{"RS", "2025"}, EntityCase{"MG", "2025"}));

// Works on the fixture as it is, without the change to the PB row that the tests of whole
// statements make.
class FragmentTexts : public BancosPCASP
{
};

// An invalid value means that there is no such fragment, and it is the answer for a type past the
// band, a negative type or an unknown selector. Selectors are matched by case, and A, which lists
// column names for the source detail, is not known to these fragments.
TEST_F(FragmentTexts, NoValueOutsideTheBandOrForAnotherPartSelector)
{
    const auto of2018 = create(QStringLiteral("MG"), QStringLiteral("2018"));
    for (const char* part : {"S", "L", "G"})
        EXPECT_FALSE(of2018->CamposMSC(9, QString::fromLatin1(part)).isValid()) << part;
    EXPECT_FALSE(of2018->CamposMSC(1, QStringLiteral("s")).isValid());
    EXPECT_FALSE(of2018->CamposMSC(1, QStringLiteral("A")).isValid());
    EXPECT_FALSE(of2018->CamposMSC(-1, QStringLiteral("S")).isValid());
    // Type 0 exists but needs no join, so it gives an empty text that is still a valid value. Code
    // that tells the two apart, such as prepareAll, depends on this difference.
    EXPECT_EQ(of2018->CamposMSC(0, QStringLiteral("L")), QVariant(QString()));

    // 2021 is the last year without source detail, and even the list of names asked with A has no
    // value there.
    const auto of2021 = create(QStringLiteral("MG"), QStringLiteral("2021"));
    for (int tipo = 0; tipo <= 9; ++tipo)
        for (const char* part : {"S", "L", "G", "A"})
            EXPECT_FALSE(of2021->CamposMSCFonro(tipo, QString::fromLatin1(part)).isValid());
}

// The selection has three columns and the grouping two, because the constant '0' DC does not have
// to be grouped. The grouping repeats the whole case expression instead of the alias FP, so a
// change to one text has to be made in the other as well.
TEST_F(FragmentTexts, Type3Of2018EndsItsSelectionAndGroupsTwoColumns)
{
    const auto pcasp = create(QStringLiteral("MG"), QStringLiteral("2018"));
    EXPECT_EQ(pcasp->CamposMSC(3, QStringLiteral("S")).toString(),
              QStringLiteral(" C.CONTA_MATRIZ PO, case when (a.balco like '1%' or a.balco like "
                             "'2%') then (case coalesce(a.isf, X.IDENTIFICADOR_SUP_FINAN) when 'F' "
                             "then '1' else '2' end) else null end FP, '0' DC, "));
    EXPECT_EQ(pcasp->CamposMSC(3, QStringLiteral("G")).toString(),
              QStringLiteral(" ,C.CONTA_MATRIZ, case when (a.balco like '1%' or a.balco like "
                             "'2%') then (case coalesce(a.isf, X.IDENTIFICADOR_SUP_FINAN) when 'F' "
                             "then '1' else '2' end) else null end "));
    // The join supplies only the alias C. The alias X in the texts above has to come from the
    // caller's query.
    EXPECT_EQ(pcasp->CamposMSC(3, QStringLiteral("L")).toString(),
              QStringLiteral(" LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG "));
}

// A state and year with the complete join text expected for them, spaces included, since callers
// paste it straight after their own tables.
struct JoinCase
{
    const char* state;
    const char* year;
    const char* expected; // the join fragment of type 6
};

class RevenueJoins : public BancosPCASP, public testing::WithParamInterface<JoinCase>
{
};

// The joins look up the revenue table by a number built from the balance row's code. States with
// longer codes find the row F first and go through its CODRE_ORIGEM to D; the others join D
// directly. In both forms the selection can rely on D, except before 2018.
TEST_P(RevenueJoins, FollowTheLevelBandAndState)
{
    // Made before the service exists, so PB has its own revenue table from the start. Without it
    // the 2019 case would not get the variant that searches RECORC_DEDUCOES.
    sql(codeTables, QStringLiteral("update ESTADOS_PCASP set UTILIZA_RECEITA_PADRAO = 'N' "
                                   "where UF = 'PB'"));
    const auto pcasp =
        create(QString::fromLatin1(GetParam().state), QString::fromLatin1(GetParam().year));
    EXPECT_EQ(pcasp->CamposMSC(6, QStringLiteral("L")).toString(),
              QString::fromLatin1(GetParam().expected));
}

// In the MG join of 2025 the code 17115111 becomes 1711511100. A code that starts with 9, but not
// with 97 or 999, loses its first digit: 911125001 gives 1112500100. For 97 all the nines turn
// into ones, so 97115001 gives 1711500100. MS keeps 14 digits in both years, but for 9123456789012
// it looks up 12345678901200 in 2021 and 12345678900000 in 2022. The 2022 and 2025 texts also add
// the join RE.
INSTANTIATE_TEST_SUITE_P(
    Types6, RevenueJoins,
    testing::Values(
        // PB at level 8 in 2018: the plain level-8 join, no PB variant.
        JoinCase{"PB", "2018",
                 " LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG LEFT JOIN RECTAB D ON "
                 "D.CODRENUMERO = substring(A.CODRE FROM 1 FOR 8)||'00' "},
        JoinCase{"RS", "2018",
                 " LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG LEFT JOIN RECTAB F ON "
                 "F.CODRENUMERO = substring(A.CODRE FROM 1 FOR 14)||'00' LEFT JOIN RECTAB D ON "
                 "D.CODRE = F.CODRE_ORIGEM "},
        JoinCase{"PB", "2019",
                 " LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG LEFT JOIN RECTAB D ON "
                 "D.CODRENUMERO = CASE WHEN A.CODRE LIKE '9%' AND A.CODRE NOT LIKE '999%' THEN "
                 "(SELECT FIRST 1 SUBSTRING(REPLACE(Z.CODRE, '.', '') FROM 1 FOR 8)||'00' FROM "
                 "RECORC_DEDUCOES Z WHERE Z.COD_TCE = A.CODRE ) WHEN (A.CODRE LIKE '999%') THEN "
                 "A.CODRE ||'0' ELSE  substring(A.CODRE from 1 for 8)||'00' END AND D.VALIDO = "
                 "'S' "},
        JoinCase{"MS", "2021",
                 " LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG LEFT JOIN RECTAB F ON "
                 "F.CODRENUMERO = CASE WHEN A.CODRE LIKE '97%' THEN replace(A.CODRE, '9', '1') "
                 "||'00' WHEN (A.CODRE LIKE '9%') and (substring(a.codre from 10 for 1) <> '') "
                 "AND (A.CODRE NOT LIKE '97%') AND (A.CODRE NOT LIKE '999%') THEN "
                 "substring(A.CODRE from 2 for 12) ||'00' WHEN (A.CODRE LIKE '9%') and "
                 "(substring(a.codre from 10 for 1) = '') AND (A.CODRE NOT LIKE '97%') AND "
                 "(A.CODRE NOT LIKE '999%') THEN substring(A.CODRE from 2 for 12) ||'000000' "
                 "WHEN (A.CODRE LIKE '999%') THEN A.CODRE ||'0' ELSE  substring(A.CODRE from 1 "
                 "for 12)||'00' END AND F.VALIDO = 'S' AND F.CONTA_MATRIZ IS NOT NULL LEFT JOIN "
                 "RECTAB D ON D.CODRE = F.CODRE_ORIGEM "},
        JoinCase{"MS", "2022",
                 " LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG LEFT JOIN RECTAB F ON "
                 "F.CODRENUMERO = CASE WHEN A.CODRE LIKE '97%' THEN replace(A.CODRE, '9', '1') "
                 "||'00' WHEN (A.CODRE LIKE '9%') and (substring(a.codre from 10 for 1) <> '') "
                 "AND (A.CODRE NOT LIKE '97%') AND (A.CODRE NOT LIKE '999%') THEN "
                 "substring(A.CODRE from 2 for 10) ||'0000' WHEN (A.CODRE LIKE '9%') and "
                 "(substring(a.codre from 10 for 1) = '') AND (A.CODRE NOT LIKE '97%') AND "
                 "(A.CODRE NOT LIKE '999%') THEN substring(A.CODRE from 2 for 12) ||'000000' "
                 "WHEN (A.CODRE LIKE '999%') THEN A.CODRE ||'0' ELSE  substring(A.CODRE from 1 "
                 "for 12)||'00' END AND F.VALIDO = 'S' AND F.CONTA_MATRIZ IS NOT NULL LEFT JOIN "
                 "RECTAB D ON D.CODRE = F.CODRE_ORIGEM LEFT JOIN RECTAB RE ON RE.CODRE = "
                 "D.CODRE_ORIGEM "},
        JoinCase{"PA", "2020",
                 " LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG LEFT JOIN RECTAB F ON "
                 "F.CODRENUMERO = CASE WHEN A.CODRE LIKE '97%' THEN replace(A.CODRE, '9', '1') "
                 "||'0000' WHEN (A.CODRE LIKE '9%') AND (A.CODRE NOT LIKE '97%') AND (A.CODRE "
                 "NOT LIKE '999%') THEN substring(A.CODRE from 2 for 8) ||'0000' WHEN (A.CODRE "
                 "LIKE '999%') THEN A.CODRE ||'0' ELSE  substring(A.CODRE from 1 for 10)||'00' "
                 "END AND F.VALIDO = 'S' AND F.CONTA_MATRIZ IS NOT NULL LEFT JOIN RECTAB D ON "
                 "D.CODRE = F.CODRE_ORIGEM "},
        JoinCase{"MG", "2025",
                 " LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG LEFT JOIN RECTAB D ON "
                 "D.CODRENUMERO = CASE WHEN A.CODRE LIKE '97%' THEN replace(A.CODRE, '9', '1') "
                 "||'00' WHEN (A.CODRE LIKE '9%') AND (A.CODRE NOT LIKE '97%') AND (A.CODRE NOT "
                 "LIKE '999%') THEN substring(A.CODRE from 2 for 8) ||'00' WHEN (A.CODRE LIKE "
                 "'999%') THEN (SELECT (SELECT H.NUMERO FROM PEGA_NUMERO(Y.CODRE_ORIGEM) H) FROM "
                 "RECTAB Y WHERE Y.CODRENUMERO = A.CODRE) ELSE  substring(A.CODRE from 1 for "
                 "8)||'00' END AND D.VALIDO = 'S' AND D.CONTA_MATRIZ IS NOT NULL LEFT JOIN RECTAB "
                 "RE ON RE.CODRE = D.CODRE_ORIGEM "},
        // Level 7 (before 2018) has no revenue join: only the origin join is left.
        JoinCase{"SC", "2017", " LEFT JOIN RECTAB RE ON RE.CODRE = D.CODRE_ORIGEM "}));

TEST_F(FragmentTexts, SourceDetailColumnsByYear)
{
    const auto of2024 = create(QStringLiteral("MG"), QStringLiteral("2024"));
    const auto of2025 = create(QStringLiteral("MG"), QStringLiteral("2025"));
    // 2024: power and organ, attribute; 2025 adds the source and the tracking code.
    const QString po = QStringLiteral(" CASE WHEN C.TIPO = 1 THEN '10131' WHEN C.TIPO = 2 THEN "
                                      "'20231' WHEN C.TIPO = 8 THEN '10132' ELSE '10131' END PO, ");
    // The middle of the text is left unchecked on purpose of the bounds: only the first column and
    // the end of the last one are fixed for 2024.
    const QString de2024 = of2024->CamposMSCFonro(2, QStringLiteral("S")).toString();
    EXPECT_TRUE(de2024.startsWith(po));
    EXPECT_TRUE(de2024.endsWith(QStringLiteral("else null end FP, ")));
    const QString de2025 = of2025->CamposMSCFonro(2, QStringLiteral("S")).toString();
    // The whole text of 2024 must be the start of that of 2025, so the later year only appends
    // columns. A FONRO of 15001002 is split into 1500 for FR and, in the branch checked below,
    // 1002 for CO.
    EXPECT_TRUE(de2025.startsWith(de2024 + QStringLiteral("SUBSTRING(A.FONRO FROM 1 FOR 4) FR, ")));
    EXPECT_TRUE(de2025.endsWith(QStringLiteral("ELSE SUBSTRING(A.FONRO FROM 5 FOR 4) END CO, ")));

    // The list names the balance columns the type works with, as plain names without an alias.
    // NDOC is among them but must not appear in the selection, so the two parts cannot be derived
    // from one another.
    EXPECT_EQ(of2025->CamposMSCFonro(9, QStringLiteral("A")).toStringList(),
              (QStringList{"UG", "BALCO", "CDCATEC", "CDFUNCAO", "CDSUBFUNCAO", "FONRO", "ANO_DOC",
                           "NDOC"}));
    EXPECT_FALSE(
        of2025->CamposMSCFonro(9, QStringLiteral("S")).toString().contains(QStringLiteral("NDOC")));
    // Type 0 is the smallest case: only the two base columns, and a selection that is empty but
    // valid, so the type still counts as present.
    EXPECT_EQ(of2025->CamposMSCFonro(0, QStringLiteral("A")).toStringList(),
              (QStringList{"UG", "BALCO"}));
    EXPECT_EQ(of2025->CamposMSCFonro(0, QStringLiteral("S")), QVariant(QString()));
    EXPECT_TRUE(of2025->CamposMSCFonro(7, QStringLiteral("G"))
                    .toString()
                    .contains(QStringLiteral(", A.CDFUNCAO, A.CDSUBFUNCAO, ")));

    // The exercise has to be converted before the year can be compared, so a service from
    // CreateVazio throws here instead of giving the invalid value that 2021 gives.
    EXPECT_THROW(TPCASP::CreateVazio()->CamposMSCFonro(1, QStringLiteral("S")),
                 text::ConversionError);
}

} // namespace
