/*
 * Checks a decimal held as a 64-bit integer of units and a scale, the count of decimals, so
 * 1234.56 is 123456 units at scale 2. Most tests walk a table of cases, with a trace that names
 * the failing row. Equality goes by value and ignores the scale, so wherever the representation
 * matters the tests read units() and scale() separately. The extremes of the 64-bit range recur
 * throughout, because aligning or rescaling there multiplies past what the integer can hold.
 */
#include "platform/text/Decimal.h"
#include "platform/text/Convert.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using text::ConversionError;
using text::Decimal;

namespace text {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in Decimal's own
// namespace; in the anonymous one below it would not be picked up for failure messages.
void PrintTo(const Decimal& d, std::ostream* os)
{
    *os << d.toString().toStdString();
}
} // namespace text

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// Its magnitude is one more than kMax, so it parses as a negative number but has no positive
// counterpart.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
} // namespace

TEST(DecimalParse, AcceptsEitherSeparatorAndKeepsTheWrittenScale)
{
    struct Case
    {
        const char* text;
        std::int64_t units;
        int scale;
    };
    // The scale is the number of digits written after the separator: ".5" gives 5 units at scale
    // 1, "5." gives scale 0, and "+0.50" keeps its trailing zero as 50 units at scale 2.
    const Case cases[] = {
        {"1234.56", 123456, 2},
        {"-1234,56", -123456, 2},
        {"  7 ", 7, 0},
        {"+0.50", 50, 2},
        {"-0", 0, 0},
        {".5", 5, 1},
        {"5.", 5, 0},
        {"0.000000000000000001", 1, 18},
        {"9223372036854775807", kMax, 0},
        {"-9223372036854775808", kMin, 0},
        {"-922337203685477.5808", kMin, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal d = Decimal::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(d.units(), c.units);
        EXPECT_EQ(d.scale(), c.scale);
    }
}

TEST(DecimalParse, RejectsAnythingElse)
{
    // Thousands separators are refused in either style, as are exponents and inner blanks. The two
    // long integers lie one step outside the 64-bit range on each side.
    const char* const cases[] = {
        "",
        "  ",
        "-",
        ".",
        "+,",
        "1.2.3",
        "1,2,3",
        "1.000,00",
        "1e5",
        "12a",
        "1 000",
        "0x10",
        "- 1",
        "9223372036854775808",
        "-9223372036854775809",
        "0.1234567890123456789", // more decimals than the scale can hold
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Decimal::parse(QString::fromLatin1(text)), ConversionError);
    }
}

TEST(DecimalArithmetic, AddsAndSubtractsExactlyAcrossScales)
{
    struct Case
    {
        Decimal a;
        char op;
        Decimal b;
        Decimal expected;
        int scale;
    };
    // The result takes the larger scale of the two operands: for 1.5 + 0.25, 15 at scale 1 becomes
    // 150 at scale 2, and 150 + 25 is 175. A zero result keeps that scale too, so -1.10 + 1.1 is 0
    // at scale 2.
    const Case cases[] = {
        {Decimal(15, 1), '+', Decimal(25, 2), Decimal(175, 2), 2},
        {Decimal(15, 1), '-', Decimal(25, 2), Decimal(125, 2), 2},
        {Decimal(-110, 2), '+', Decimal(11, 1), Decimal(0, 0), 2},
        {Decimal(1, 1), '+', Decimal(2, 1), Decimal(3, 1), 1}, // 0.1 + 0.2 is 0.3 here
        {Decimal(5, 0), '-', Decimal(75, 1), Decimal(-25, 1), 1},
        {Decimal(kMax - 1, 0), '+', Decimal(1, 0), Decimal(kMax, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toString().toStdString() + c.op + c.b.toString().toStdString());
        const Decimal result = c.op == '+' ? c.a + c.b : c.a - c.b;
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(result.scale(), c.scale);
    }

    // Ten additions of 0.1 give exactly 1, where the same sum in binary doubles falls just short
    // of it.
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum += Decimal(1, 1);
    EXPECT_EQ(sum, Decimal::fromInt(1));
}

TEST(DecimalArithmetic, OverflowThrows)
{
    EXPECT_THROW(Decimal(kMax, 0) + Decimal(1, 0), std::overflow_error);
    EXPECT_THROW(Decimal(kMin, 0) - Decimal(1, 0), std::overflow_error);
    // Negating the minimum needs kMax + 1 units, whatever the scale.
    EXPECT_THROW(-Decimal(kMin, 2), std::overflow_error);
    EXPECT_THROW(Decimal(kMax, 0) + Decimal(1, 1), std::overflow_error); // aligning overflows
    EXPECT_THROW(Decimal(kMax, 0).rescaled(1), std::overflow_error);
    // Scales run from 0 to 18: ten to the 18th still fits in 64 bits, ten to the 19th does not.
    EXPECT_THROW(Decimal(1, 19), std::out_of_range);
    EXPECT_THROW(Decimal(1, -1), std::out_of_range);
}

TEST(DecimalCompare, ComparesValuesNotRepresentations)
{
    EXPECT_EQ(Decimal(150, 2), Decimal(15, 1));
    EXPECT_EQ(Decimal(0, 4), Decimal());
    EXPECT_NE(Decimal(151, 2), Decimal(15, 1));
    EXPECT_LT(Decimal(1, 0), Decimal(101, 2));
    EXPECT_LT(Decimal(-1, 1), Decimal(0, 0));
    EXPECT_GT(Decimal(-1, 3), Decimal(-1, 2));
    // Values whose alignment to a common scale leaves the 64-bit range.
    EXPECT_GT(Decimal(kMax, 0), Decimal(kMax, 18));
    EXPECT_LT(Decimal(kMin, 0), Decimal(-1, 18));
    // Equal units at different scales are different values; comparing units alone would take these
    // as equal.
    EXPECT_NE(Decimal(kMax, 0), Decimal(kMax, 1));
}

TEST(DecimalRescale, RoundsHalvesAwayFromZero)
{
    struct Case
    {
        Decimal from;
        int scale;
        std::int64_t units;
    };
    // 12.345 goes to 12.35 and -12.345 to -12.35, so the sign doesn't change the rounding. Going
    // to more decimals only appends zeros: 1.23 at scale 4 is 12300 units. At scale 18 the half is
    // 500000000000000000 units, which rounds up to 1.
    const Case cases[] = {
        {Decimal(12345, 3), 2, 1235}, {Decimal(-12345, 3), 2, -1235},
        {Decimal(12344, 3), 2, 1234}, {Decimal(-12344, 3), 2, -1234},
        {Decimal(5, 1), 0, 1},        {Decimal(-5, 1), 0, -1},
        {Decimal(4, 1), 0, 0},        {Decimal(123, 2), 4, 12300},
        {Decimal(kMax, 18), 0, 9},    {Decimal(kMin, 18), 0, -9},
        {Decimal(5, 18), 0, 0},       {Decimal(500000000000000000, 18), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString() + " to " + std::to_string(c.scale));
        const Decimal r = c.from.rescaled(c.scale);
        EXPECT_EQ(r.units(), c.units);
        EXPECT_EQ(r.scale(), c.scale);
    }
}

TEST(DecimalText, ToStringAndToDouble)
{
    struct Case
    {
        Decimal value;
        const char* text;
        double number;
    };
    const Case cases[] = {
        {Decimal(-123450, 2), "-1234.50", -1234.5},
        {Decimal(123456, 2), "1234.56", 1234.56},
        {Decimal(5, 3), "0.005", 0.005},
        {Decimal(-5, 3), "-0.005", -0.005},
        {Decimal(42, 0), "42", 42.0},
        {Decimal(kMin, 0), "-9223372036854775808", -9223372036854775808.0},
        {Decimal(kMax, 18), "9.223372036854775807", 9.223372036854775807},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.toString().toStdString(), c.text);
        // Compared exactly, with no tolerance: the conversion must give the very double the
        // compiler makes of the literal.
        EXPECT_EQ(c.value.toDouble(), c.number);
    }
    EXPECT_EQ(Decimal(-123450, 2).toString(QLatin1Char(',')), QStringLiteral("-1234,50"));
}

TEST(DecimalVariant, EqualValuesCompareEqualInsideQVariant)
{
    const QVariant a = QVariant::fromValue(Decimal(150, 2));
    EXPECT_EQ(a, QVariant::fromValue(Decimal(15, 1)));
    EXPECT_NE(a, QVariant::fromValue(Decimal(151, 2)));
    // The variant hands back the representation it was given, 150 at scale 2, though it compares
    // equal to 15 at scale 1.
    EXPECT_EQ(a.value<Decimal>().units(), 150);
    EXPECT_EQ(a.value<Decimal>().scale(), 2);
}
