/*
 * Reads integers and dates from text and writes doubles, decimals and dates as text. Both integer
 * readers share one template and both date writers one helper. What the readers refuse ends in a
 * ConversionError quoting the original text, while the writers turn special values into text: an
 * invalid date gives an empty string, a NaN or an infinity a word. Doubles are rounded on their
 * decimal digits, not on the binary value.
 */
#include "platform/text/Convert.h"

#include "platform/text/Decimal.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace text {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Strips spaces and tabs only. The result is a view into the caller's characters and must not
// outlive them.
QStringView trimBlanks(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// Builds the magnitude in the unsigned type so that the lowest value, whose magnitude has no
// signed counterpart, can be read too.
template <typename Int> Int parseInteger(const QString& text)
{
    using Unsigned = std::make_unsigned_t<Int>;
    QStringView s = trimBlanks(text);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'+' || s.front() == u'-')) {
        negative = s.front() == u'-';
        s = s.sliced(1);
    }
    if (s.isEmpty())
        throw ConversionError::invalidInteger(text);

    const Unsigned limit = Unsigned(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
    Unsigned magnitude = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            throw ConversionError::invalidInteger(text);
        const Unsigned digit = c.unicode() - u'0';
        // Tested before multiplying, since unsigned arithmetic would wrap silently. In 32 bits
        // "2147483648" arrives here with 214748364 and digit 8: without a minus the bound is
        // (2147483647 - 8) / 10 = 214748363, so it is refused; with a minus it is 214748364, so it
        // passes.
        if (magnitude > (limit - digit) / 10)
            throw ConversionError::invalidInteger(text);
        magnitude = magnitude * 10 + digit;
    }
    return static_cast<Int>(negative ? Unsigned(0) - magnitude : magnitude);
}

// Digits of |value| with 18 significant digits, as a digit string and the number of its digits
// that stand before the decimal point (zero or less for values below one).
struct DecimalDigits
{
    std::string digits;
    int integerDigits;
};

// 1234.5 becomes "1.23450000000000000e+03": the digits are 12345 and zeros, and exponent 3 gives 4
// integer digits. 0.05 has exponent -2 and gives -1.
DecimalDigits significantDigits(double magnitude)
{
    // "d.ddddddddddddddddde+XX"; the C-locale formatter of Qt, never the process locale.
    const QString scientific = QString::number(magnitude, 'e', 17);
    const qsizetype e = scientific.indexOf(u'e');
    DecimalDigits out;
    out.digits = scientific.left(1).toStdString() + scientific.mid(2, e - 2).toStdString();
    out.integerDigits = scientific.mid(e + 1).toInt() + 1;
    return out;
}

QString dateText(QDate date, QChar separator)
{
    if (!date.isValid())
        return {};
    const auto padded = [](int n, int width) {
        return QString::number(n).rightJustified(width, QLatin1Char('0'));
    };
    return padded(date.day(), 2) + separator + padded(date.month(), 2) + separator +
           padded(date.year(), 4);
}

} // namespace

ConversionError::ConversionError(const QString& message) : std::runtime_error(message.toStdString())
{
}

ConversionError ConversionError::invalidInteger(const QString& text)
{
    return ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

ConversionError ConversionError::invalidFloat(const QString& text)
{
    return ConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

ConversionError ConversionError::invalidDate(const QString& text)
{
    return ConversionError(QStringLiteral("'%1' is not a valid date").arg(text));
}

std::int32_t toInt32(const QString& text)
{
    return parseInteger<std::int32_t>(text);
}

std::int64_t toInt64(const QString& text)
{
    return parseInteger<std::int64_t>(text);
}

QString formatFixed(double value, int decimals, QChar separator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    decimals = std::max(decimals, 0);

    DecimalDigits d = significantDigits(std::fabs(value));
    // Lay the digits out so that the decimal point stands after `point` of them.
    std::string digits;
    int point;
    // Values below one get leading zeros: for 0.05, with -1 integer digits, two zeros go in front
    // and the point follows the first.
    if (d.integerDigits <= 0) {
        digits = std::string(std::size_t(1 - d.integerDigits), '0') + d.digits;
        point = 1;
    } else {
        digits = d.digits;
        point = d.integerDigits;
    }
    const std::size_t keep = std::size_t(point + decimals);
    const bool roundUp = digits.size() > keep && digits[keep] >= '5';
    digits.resize(keep, '0');
    if (roundUp) {
        // Carries over trailing nines: 9.96 with one decimal keeps "99", turns it into "00", gets
        // a 1 in front and moves the point, giving "10,0".
        std::size_t i = keep;
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        } else {
            ++digits[i - 1];
        }
    }

    std::size_t firstSignificant = 0;
    while (firstSignificant + 1 < std::size_t(point) && digits[firstSignificant] == '0')
        ++firstSignificant;
    // Checked after rounding, so -0.001 with two decimals gives "0,00" without a minus sign.
    const bool isZero = digits.find_first_not_of('0') == std::string::npos;

    QString result;
    if (std::signbit(value) && !isZero)
        result += u'-';
    result += QString::fromLatin1(digits.data() + firstSignificant, point - firstSignificant);
    if (decimals > 0)
        result += separator + QString::fromLatin1(digits.data() + point, decimals);
    return result;
}

// Works on the exact units, without a double in between. Negative decimals count as 0; more than
// 18 make rescaled throw std::out_of_range.
QString formatDecimal(const Decimal& value, int decimals, QChar separator)
{
    return value.rescaled(std::max(decimals, 0)).toString(separator);
}

QDate parseDate(const QString& text)
{
    // The back-reference demands the same separator twice: "1.2.2024" matches, "1.2/2024" does
    // not.
    static const QRegularExpression pattern(
        QStringLiteral("^[ \\t]*([0-9]{1,2})([./])([0-9]{1,2})\\2([0-9]{4})[ \\t]*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        throw ConversionError::invalidDate(text);
    const QDate date(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        throw ConversionError::invalidDate(text);
    return date;
}

QString formatDateDots(QDate date)
{
    return dateText(date, QLatin1Char('.'));
}

QString formatDateSlashes(QDate date)
{
    return dateText(date, QLatin1Char('/'));
}

// Only ASCII digits count; a text without them gives an empty string.
QString digitsOnly(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

} // namespace text
