// Amounts as the layouts print them, and the sums of their bands.

#include "platform/report/Relatorio.h"
#include "platform/text/Decimal.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Checks the text printed for a cell's value, one test per value and expected text, then the sum
// of a column over a range of rows.
struct ValorCase
{
    QVariant valor;
    const char* texto;
};

class FormataValor : public testing::TestWithParam<ValorCase>
{
};

TEST_P(FormataValor, GroupsThousandsWithTwoDecimals)
{
    EXPECT_EQ(rpt::formataValor(GetParam().valor), QString::fromUtf8(GetParam().texto));
}

// An exact tie rounds away from zero: 0.125 gives 0,13, and the decimal -123456.785 gives
// -123.456,79. A result that rounds to zero loses its minus sign; null and non-numeric values
// print nothing.
INSTANTIATE_TEST_SUITE_P(
    Valores, FormataValor,
    testing::Values(ValorCase{0, "0,00"}, ValorCase{-1234.5, "-1.234,50"},
                    ValorCase{1234567.891, "1.234.567,89"}, ValorCase{0.125, "0,13"},
                    ValorCase{-0.125, "-0,13"},
                    // 18-digit forms 1.11499999999999999 and 2.67499999999999982
                    ValorCase{1.115, "1,11"}, ValorCase{2.675, "2,67"}, ValorCase{-0.001, "0,00"},
                    ValorCase{QVariant::fromValue(text::Decimal(-123456785, 3)), "-123.456,79"},
                    ValorCase{QVariant(), ""}, ValorCase{QStringLiteral("abc"), ""}));

TEST(Soma, AddsTheRoundedCentsOfTheRange)
{
    rpt::Dados dados;
    dados.campos = {QStringLiteral("VALOR")};
    dados.linhas = {
        {0.125}, {1.115}, {QVariant()}, {QVariant::fromValue(text::Decimal(105, 2))}, {1000.0}};
    // The end row is excluded, so 1000.0 stays out; the null adds nothing: 0.13 + 1.11 + 1.05 =
    // 2.29. The field's name matches in any case.
    EXPECT_DOUBLE_EQ(rpt::soma(dados, QStringLiteral("valor"), 0, 4), 2.29);
    // An end past the last row stops at the last row.
    EXPECT_DOUBLE_EQ(rpt::soma(dados, QStringLiteral("VALOR"), 4, 99), 1000.0);
    // A field the data lacks sums to zero.
    EXPECT_DOUBLE_EQ(rpt::soma(dados, QStringLiteral("OUTRO"), 0, 5), 0.0);
}

} // namespace
