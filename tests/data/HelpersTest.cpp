/*
 * Checks the text, date, rounding and print-preset helpers, mostly by running a small table of
 * inputs and expected results through one loop. The last test goes further: it writes a settings
 * file in a scratch folder, points the program-wide settings at it and lets the preset fill a
 * report, which a recording target then holds for the checks. That settings path outlives the
 * test, so it is replaced at the end.
 */
#include "data/Helpers.h"
#include "platform/ini/Settings.h"
#include "platform/report/Relatorio.h"
#include "support/QtPrinters.h"
#include "support/TestDatabases.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(Helpers, TextRoutines)
{
    // ZerosEsquerda both pads and cuts to the width: 12345 in width 3 keeps the last three digits,
    // and -5 in width 4 gets its zeros before the sign.
    const struct
    {
        QString actual;
        const char* expected;
    } cases[] = {
        {SomenteDigitos(QStringLiteral("1.500-10 02")), "15001002"},
        {SomenteDigitos(QStringLiteral("sem dígitos")), ""},
        {ZerosEsquerda(7, 3), "007"},
        {ZerosEsquerda(12345, 3), "345"},
        {ZerosEsquerda(-5, 4), "00-5"},
        {ZerosEsquerda(5, 0), ""},
        {Direita(QStringLiteral("abc"), 5), "abc"},
        {Direita(QStringLiteral("abc"), 2), "bc"},
        {Direita(QStringLiteral("abc"), 0), ""},
        {RepeteCaractere(3, QLatin1Char('*')), "***"},
        {RepeteCaractere(-1, QLatin1Char('*')), ""},
        {TrocaEspacos(QStringLiteral(" a b ")), "_a_b_"},
        {QuebraLinha(), "\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
    EXPECT_EQ(SeVariant(true, 1, QStringLiteral("b")), QVariant(1));
    EXPECT_EQ(SeVariant(false, 1, QStringLiteral("b")), QVariant(QStringLiteral("b")));
}

TEST(Helpers, LastDayOfTheMonth)
{
    // Months 0 and 13 lie outside the calendar and still give 31 days.
    const struct
    {
        int month, year, days;
    } cases[] = {{2, 2024, 29}, {2, 2023, 28},  {12, 2023, 31}, {4, 2025, 30},
                 {0, 2025, 31}, {13, 2025, 31}, {1, 2025, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(UltimoDiaMes(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(Helpers, RoundingGoesAwayFromZeroOnTheDecimalForm)
{
    // 0.125 and 2.5 are exact in binary, so they are real halves and move away from zero in both
    // signs.
    const struct
    {
        double value;
        int decimals;
        double expected;
    } cases[] = {{1.2345, 2, 1.23}, {0.125, 2, 0.13}, {-0.125, 2, -0.13},
                 {1.005, 2, 1.0}, // its 18-digit form lies just below the half
                 {2.5, 0, 3.0},     {-2.5, 0, -3.0},  {1234567.891, 1, 1234567.9}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Arredonda(c.value, c.decimals), c.expected) << c.value;
}

TEST(Helpers, VersionHasFourNumbers)
{
    EXPECT_EQ(VersaoExe(), QStringLiteral("0.0.0.0")); // no application object here
}

} // namespace

TEST(Helpers, ThePrintPresetSetsThePresentationAndHandsTheReportOn)
{
    testsupport::ScratchFolder folder;
    const QString settings = folder.file(QStringLiteral("vizid.ini"));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[VIZID]\r\nAutorRelatorios=Fabricante Exemplo\r\n");
    // Closing flushes the buffered text to disk before the settings are read.
    file.close();
    ini::Settings::useFile(settings);

    rpt::Relatorio relatorio;
    relatorio.nome = QStringLiteral("RelReceita");
    // Starts from values the preset must overwrite, so the 100 and true below cannot be leftovers.
    relatorio.apresentacao.zoom = 50;
    relatorio.apresentacao.pdfA = false;
    rpt::DestinoRegistro registro;
    PreparaImpressao(relatorio, registro);
    ASSERT_EQ(registro.relatorios.size(), 1u);
    const rpt::Apresentacao& a = registro.relatorios[0].apresentacao;
    EXPECT_EQ(a.zoom, 100);
    EXPECT_TRUE(a.paginasContinuas);
    EXPECT_TRUE(a.pdfA);
    EXPECT_TRUE(a.imprimeEmBranco);
    EXPECT_EQ(a.autor, QStringLiteral("Fabricante Exemplo"));
    ini::Settings::useFile(QString());
}
