/*
 * Checks the conversions between text and integers, dates and decimal numbers, table by table.
 * Each test walks rows that pair an input with its expected result, and a trace or message naming
 * the row tells which one failed. Where the input is text, a row without a valid value means the
 * call must throw ConversionError. The integer tests share one table of syntax rules and add a
 * table of limits for each width. The formatting tests compare exact strings, so a changed
 * separator, sign or rounding shows at once.
 */
#include "platform/text/Convert.h"
#include "platform/text/Decimal.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

using text::ConversionError;
using text::Decimal;

namespace {

struct IntCase
{
    // UTF-16, because some rows hold characters outside ASCII, such as an Arabic digit and the
    // U+2212 minus sign, which must be refused.
    const char16_t* text;
    std::optional<std::int64_t> value; // nullopt: ConversionError
};

// The 32-bit limits are widened to 64 bits so that both limit tables can use the same row type.
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Rules shared by both widths.
const IntCase kCommonCases[] = {
    {u"0", 0},
    {u"123", 123},
    {u"  42  ", 42},
    {u"\t5\t", 5},
    {u"+7", 7},
    {u"-7", -7},
    {u"-0", 0},
    {u"0000000000000000000000012", 12},
    {u"", std::nullopt},
    {u"   ", std::nullopt},
    {u"+", std::nullopt},
    {u"-", std::nullopt},
    {u"12a", std::nullopt},
    {u"1 2", std::nullopt},
    {u"1.0", std::nullopt},
    {u"1,0", std::nullopt},
    {u"- 5", std::nullopt},
    {u"+-5", std::nullopt},
    {u"0x10", std::nullopt},
    {u"$10", std::nullopt},
    {u"1e3", std::nullopt},
    {u"٣", std::nullopt},
    {u"\u22125", std::nullopt},
};

// Besides the first values out of range, 4294967296 is 2^32: cut to 32 bits it would become 0 and
// pass for a good number, so the range must be checked before narrowing.
const IntCase kInt32Limits[] = {
    {u"2147483647", kInt32Max},     {u"-2147483648", kInt32Min},     {u"2147483648", std::nullopt},
    {u"-2147483649", std::nullopt}, {u"+00002147483647", kInt32Max}, {u"4294967296", std::nullopt},
};

// 2147483648, refused at 32 bits, is a plain value here. 18446744073709551616 is 2^64 and would
// wrap to 0, while 99999999999999999999 would wrap to a positive number that fits, so looking at
// the sign afterwards would not catch the overflow.
const IntCase kInt64Limits[] = {
    {u"2147483648", 2147483648LL},           {u"9223372036854775807", kInt64Max},
    {u"-9223372036854775808", kInt64Min},    {u"9223372036854775808", std::nullopt},
    {u"-9223372036854775809", std::nullopt}, {u"18446744073709551616", std::nullopt},
    {u"99999999999999999999", std::nullopt},
};

// A template because the two converters return different types; the result is compared with the
// 64-bit value of the row.
template <typename Convert>
void checkIntegers(const IntCase* begin, const IntCase* end, Convert convert)
{
    for (const IntCase* c = begin; c != end; ++c) {
        const QString text = QString::fromUtf16(c->text);
        // The quotes make blank and empty inputs distinguishable in a failure message.
        SCOPED_TRACE("\"" + text.toStdString() + "\"");
        // Tests whether the row has a value, not whether it is nonzero: the row for "0" still
        // expects a result.
        if (c->value) {
            EXPECT_EQ(convert(text), *c->value);
        } else {
            EXPECT_THROW(convert(text), ConversionError);
        }
    }
}

} // namespace

TEST(ConvertInteger, Int32Rules)
{
    checkIntegers(std::begin(kCommonCases), std::end(kCommonCases), text::toInt32);
    checkIntegers(std::begin(kInt32Limits), std::end(kInt32Limits), text::toInt32);
}

TEST(ConvertInteger, Int64Rules)
{
    checkIntegers(std::begin(kCommonCases), std::end(kCommonCases), text::toInt64);
    checkIntegers(std::begin(kInt64Limits), std::end(kInt64Limits), text::toInt64);
}

TEST(ConvertErrors, MessagesKeepThePlatformWording)
{
    struct Case
    {
        void (*call)();
        const char* message;
    };
    // The message quotes the input untrimmed, as the leading blank in ' 1 2' shows.
    const Case cases[] = {
        {[] { text::toInt32(QStringLiteral("abc")); }, "'abc' is not a valid integer value"},
        {[] { text::toInt64(QStringLiteral(" 1 2")); }, "' 1 2' is not a valid integer value"},
        {[] { text::parseDate(QStringLiteral("31.02.2025")); }, "'31.02.2025' is not a valid date"},
        {[] { Decimal::parse(QStringLiteral("1,2x")); },
         "'1,2x' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only when the call returned normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(ConvertFormat, FixedDecimals)
{
    struct Case
    {
        double value;
        int decimals;
        const char* expected;
    };
    // Rounding follows the exact value of the double, so 1.005 goes down and 0.0005 goes up.
    // Carries may lengthen the number, as 9.9999 becoming 10,00, and 1e20 is beyond a 64-bit
    // integer, so the digits cannot pass through one.
    const Case cases[] = {
        {0.0, 2, "0,00"},
        {1234.5, 2, "1234,50"},
        {-1234.5, 2, "-1234,50"},
        {1234567.891, 0, "1234568"},
        {123.456, 5, "123,45600"},
        {0.125, 2, "0,13"}, // exact half: away from zero
        {-0.125, 2, "-0,13"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.5, 0, "1"},
        {0.4, 0, "0"},
        {1.2345, 2, "1,23"},
        {1.005, 2, "1,00"},   // 1.00499999999999989...: its printed digits lie below the half
        {0.0005, 3, "0,001"}, // 5.00000000000000010e-04
        {9.9999, 2, "10,00"},
        {999.996, 2, "1000,00"},
        {-0.001, 2, "0,00"}, // no negative zero
        {0.000001, 3, "0,000"},
        {1e15, 2, "1000000000000000,00"},
        {1e20, 0, "100000000000000000000"},
        {2.675, 2, "2,67"},                  // 2.67499999999999982...
        {-99999999.995, 2, "-100000000,00"}, // -99999999.9950000048...
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " / " << c.decimals);
        EXPECT_EQ(text::formatFixed(c.value, c.decimals).toStdString(), c.expected);
    }
    EXPECT_EQ(text::formatFixed(1.5, 1, QLatin1Char('.')), QStringLiteral("1.5"));
}

TEST(ConvertFormat, DecimalValues)
{
    struct Case
    {
        Decimal value;
        int decimals;
        const char* expected;
    };
    // A Decimal is built from its digits and its number of decimals: (5, 3) is exactly 0.005, a
    // true half, and gives 0,01. (-4, 3) rounds to zero and loses its sign.
    const Case cases[] = {
        {Decimal(123450, 2), 2, "1234,50"},
        {Decimal(-123450, 2), 2, "-1234,50"},
        {Decimal(7, 0), 3, "7,000"},
        {Decimal(5, 3), 2, "0,01"},
        {Decimal(-5, 3), 2, "-0,01"},
        {Decimal(-4, 3), 2, "0,00"},
        {Decimal(125, 1), 0, "13"},
        {Decimal(-125, 1), 0, "-13"},
        {Decimal(1234567890123456789, 4), 2, "123456789012345,68"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(text::formatDecimal(c.value, c.decimals).toStdString(), c.expected);
    }
}

TEST(ConvertFormat, IgnoresTheDefaultLocale)
{
    const QLocale saved;
    // The default locale belongs to the whole process. The texts are built first and compared only
    // after it is restored, so later tests do not run under German rules, which group thousands
    // with a dot.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString fixed = text::formatFixed(1234567.5, 2, QLatin1Char('.'));
    const QString decimal = text::formatDecimal(Decimal(123456750, 2), 2);
    const QString date = text::formatDateSlashes(QDate(2025, 3, 4));
    QLocale::setDefault(saved);
    EXPECT_EQ(fixed, QStringLiteral("1234567.50"));
    EXPECT_EQ(decimal, QStringLiteral("1234567,50"));
    EXPECT_EQ(date, QStringLiteral("04/03/2025"));
}

TEST(ConvertDate, ParseBothSeparators)
{
    struct Case
    {
        const char* text;
        QDate expected; // invalid: ConversionError
    };
    // Day comes first, with one or two digits for day and month, four for the year, and the same
    // separator twice. Outer blanks are accepted, but a time after the date is not.
    const Case cases[] = {
        {"01.02.2025", QDate(2025, 2, 1)},
        {"01/02/2025", QDate(2025, 2, 1)},
        {"1/2/2025", QDate(2025, 2, 1)},
        {" 29.02.2024 ", QDate(2024, 2, 29)},
        {"31/12/1999", QDate(1999, 12, 31)},
        {"31.02.2025", {}},
        {"29.02.2025", {}},
        {"31/04/2024", {}},
        {"00.01.2025", {}},
        {"01.13.2025", {}},
        {"01.02.0000", {}},
        {"01.02/2025", {}},
        {"2025-02-01", {}},
        {"01.02.25", {}},
        {"001.02.2025", {}},
        {"1.2.2025x", {}},
        {"01.02.2025 10:00", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        if (c.expected.isValid()) {
            EXPECT_EQ(text::parseDate(text), c.expected);
        } else {
            EXPECT_THROW(text::parseDate(text), ConversionError);
        }
    }
}

TEST(ConvertDate, FormatTwoDigitsAndFourDigitYear)
{
    struct Case
    {
        QDate date;
        const char* dots;
        const char* slashes;
    };
    // Year 999 is padded to 0999, since the parser refuses shorter years.
    const Case cases[] = {
        {QDate(2025, 2, 1), "01.02.2025", "01/02/2025"},
        {QDate(2024, 12, 31), "31.12.2024", "31/12/2024"},
        {QDate(999, 1, 9), "09.01.0999", "09/01/0999"},
        {QDate(), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dots);
        EXPECT_EQ(text::formatDateDots(c.date).toStdString(), c.dots);
        EXPECT_EQ(text::formatDateSlashes(c.date).toStdString(), c.slashes);
        // A null date formats as empty text, which parseDate refuses, so only valid dates make the
        // round trip.
        if (c.date.isValid()) {
            EXPECT_EQ(text::parseDate(text::formatDateDots(c.date)), c.date);
        }
    }
}
