/*
 * Checks the small PCASP value types in memory, without a database. State abbreviations become
 * numbers or enum values, and digits are pulled out of formatted text. Expense and revenue codes
 * are split from their dotted form and written back undotted for a state and an exercise. The
 * result holders are checked last, for starting empty and for setting one field without touching
 * another.
 */
#include "pcasp/PCASPValues.h"
#include "common/AppException.h"
#include "platform/text/Convert.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(PCASPUF, AbbreviationsInTheirOrder)
{
    // Case is ignored and the result is a zero-based position, so sp gives 25 and AC gives 0; an
    // unknown abbreviation gives -1.
    EXPECT_EQ(StrToPCASPUF(QStringLiteral("sp")), 25);
    EXPECT_EQ(StrToPCASPUF(QStringLiteral("AC")), 0);
    EXPECT_EQ(StrToPCASPUF(QStringLiteral("TO")), 26);
    EXPECT_EQ(StrToPCASPUF(QStringLiteral("XX")), -1);
    EXPECT_EQ(PCASPUFDeSigla(QStringLiteral("mg")), TPCASPUF::UfMG);
    // Unlike StrToPCASPUF, this lookup throws on an unknown abbreviation.
    EXPECT_THROW(PCASPUFDeSigla(QStringLiteral("ZZ")), AppException);
    EXPECT_EQ(SomenteNumeros(QStringLiteral("1.500-1002")), QStringLiteral("15001002"));
}

TEST(TCatec, SplitsAndWritesTheCode)
{
    // The dotted form ignores the state, the undotted one depends on it. For 3.3.90.39.01 SP adds
    // 00 to reach ten digits and TO adds eight zeros, yet TO adds none once 05 follows.
    const struct
    {
        const char* code;
        TPCASPUF uf;
        const char* dotted;
        const char* undotted;
    } cases[] = {
        {"3.3.90.39", TPCASPUF::UfPA, "3.3.90.39", "3390390000"},
        {"3.3.90.39.01", TPCASPUF::UfSP, "3.3.90.39.01", "3390390100"},
        {"3.3.90.39.01", TPCASPUF::UfTO, "3.3.90.39.01",
         "33903901"
         "00000000"},
        {"3.3.90.39.01.05", TPCASPUF::UfTO, "3.3.90.39.01.05", "3390390105"},
        {"3.3.90.39.01.02.03", TPCASPUF::UfRS, "3.3.90.39.01.0203", "339039010203"},
        {" 3.3 .90.39", TPCASPUF::UfMG, "3.3.90.39", "33903900"},
    };
    for (const auto& c : cases) {
        const TCatec catec(QString::fromLatin1(c.code));
        EXPECT_EQ(catec.ToString(), QString::fromLatin1(c.dotted)) << c.code;
        EXPECT_EQ(catec.ToString(c.uf, QStringLiteral("2025")), QString::fromLatin1(c.undotted))
            << c.code;
    }
    const TCatec parts(QStringLiteral("4.4.90.52.01.02.03"));
    EXPECT_EQ(parts.Elemento, QStringLiteral("52"));
    EXPECT_EQ(parts.Subdesdobro, QStringLiteral("0203"));
    EXPECT_TRUE(TCatec(QString()).Categoria.isEmpty());
    // A null text gives empty parts, but blanks alone throw, so a caller must rule them out first.
    EXPECT_THROW(TCatec(QStringLiteral("   ")), std::out_of_range);
}

TEST(TCodre, CutsTheUndottedCodeByStateAndExercise)
{
    const QString code = QStringLiteral("1.1.1.2.50.1.1.00.00");   // 12 digits undotted
    const QString twelve = QStringLiteral("1.7.1.8.01.2.1.00.00"); // 12 digits undotted
    // MT, SP and MS appear with the years on both sides of a change in length: SP keeps 8 of the
    // 12 digits in 2018 and 10 in 2019.
    const struct
    {
        QString code;
        TPCASPUF uf;
        const char* exercise;
        const char* expected;
    } cases[] = {
        {twelve, TPCASPUF::UfMT, "2017", "1718012100"},
        {twelve, TPCASPUF::UfMT, "2018", "171801210000"},
        {code, TPCASPUF::UfSP, "2018", "11125011"},
        {code, TPCASPUF::UfSP, "2019", "1112501100"},
        {code, TPCASPUF::UfMS, "2020", "11125011"},
        {code, TPCASPUF::UfMS, "2021", "111250110000"},
        {code, TPCASPUF::UfRJ, "2018", "11125011"},
        {code, TPCASPUF::UfTO, "2025", "111250110000"}, // shorter than the cut: whole
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCodre(c.code).ToString(c.uf, QString::fromLatin1(c.exercise)),
                  QString::fromLatin1(c.expected))
            << c.exercise;
    // The exercise is read as a number, and text that is not one throws.
    EXPECT_THROW(TCodre(code).ToString(TPCASPUF::UfSP, QStringLiteral("20x1")),
                 text::ConversionError);
}

TEST(TranslationResults, StartEmptyAndKeepWhatIsSet)
{
    TPCASPDespesaResult despesa;
    EXPECT_TRUE(despesa.GetContaDebito().isEmpty());
    despesa.SetContaDebito(QStringLiteral("D"));
    despesa.SetFiltroCredito(QStringLiteral("FC"));
    EXPECT_EQ(despesa.GetContaDebito(), QStringLiteral("D"));
    EXPECT_EQ(despesa.GetFiltroCredito(), QStringLiteral("FC"));
    EXPECT_TRUE(despesa.GetContaCredito().isEmpty());

    TPCASPReceitaResult receita;
    receita.SetFILTRO_BALCO_PATRIM_C(QStringLiteral("C"));
    EXPECT_EQ(receita.GetFILTRO_BALCO_PATRIM_C(), QStringLiteral("C"));
    EXPECT_TRUE(receita.GetCONTA_BALCO_PATRIM_V().isEmpty());
}

} // namespace
