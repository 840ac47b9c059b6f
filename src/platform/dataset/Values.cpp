/*
 * Converts values to the stored form of a field type, orders them and renders them as text. coerce
 * chooses by the target type, whereas compareValues chooses by the types of its two operands,
 * trying exact integer and decimal comparison before double and falling back to text. sameValue is
 * built on compareValues, and startsWithText on the same character ranks as text sorting. The only
 * state kept between calls is the table in charRank, filled on first use.
 */
#include "platform/dataset/Values.h"

#include "platform/text/Convert.h"
#include "platform/text/Decimal.h"
#include "platform/text/Win1252.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <array>
#include <cmath>
#include <limits>

namespace ds {

namespace {

bool isDecimal(const QVariant& v)
{
    return v.typeId() == qMetaTypeId<text::Decimal>();
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return isDecimal(v);
    }
}

bool isIntegral(const QVariant& v)
{
    // Bool is not among the types of isNumber, so it is neither a number nor integral here.
    return isNumber(v) && !isDecimal(v) && v.typeId() != QMetaType::Double &&
           v.typeId() != QMetaType::Float;
}

// The code of a character in Windows-1252, so that texts sort as their bytes would; characters
// outside the code page sort after all of them.
int charRank(char16_t c, bool fold)
{
    // Unicode values of the bytes 0x80 to 0x9F, the range where Windows-1252 and Unicode differ.
    // The euro sign, U+20AC, sits at index 0 and so ranks 0x80, below é at 0xE9.
    static const std::array<int, 32> specials = [] {
        std::array<int, 32> ranks{};
        for (int b = 0x80; b < 0xA0; ++b) {
            const char byte = static_cast<char>(b);
            ranks[static_cast<size_t>(b - 0x80)] =
                text::fromWin1252(QByteArrayView(&byte, 1)).at(0).unicode();
        }
        return ranks;
    }();
    if (fold && c >= u'a' && c <= u'z')
        c = static_cast<char16_t>(c - u'a' + u'A');
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // U+FFFD marks a byte that has no character, so a match on it would give a meaningless rank.
    for (size_t i = 0; i < specials.size(); ++i)
        if (specials[i] == c && c != 0xFFFD)
            return static_cast<int>(0x80 + i);
    // The offset keeps these characters above 0xFF and, among themselves, in the order of their
    // UTF-16 units.
    return 0x100 + c;
}

int compareText(const QString& a, const QString& b, bool fold)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = charRank(a.at(i).unicode(), fold);
        const int y = charRank(b.at(i).unicode(), fold);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With equal beginnings the shorter text comes first: AB before ABC.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <class T> int order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

text::Decimal toDecimal(const QVariant& v)
{
    if (isDecimal(v))
        return v.value<text::Decimal>();
    if (isIntegral(v))
        return text::Decimal::fromInt(v.toLongLong());
    // A double passes through text with nine decimals, which drops binary noise: 0.1 arrives as
    // 0.100000000. Digits beyond the ninth are lost.
    return text::Decimal::parse(text::formatFixed(v.toDouble(), 9, QLatin1Char('.')));
}

bool blankText(const QVariant& v)
{
    return isText(v) && v.toString().trimmed().isEmpty();
}

double parseFloat(const QString& s)
{
    bool ok = false;
    QString t = s.trimmed();
    // Accepts a decimal comma, so 1,5 reads as 1.5. Thousands separators are not removed: 1.234,5
    // turns into 1.234.5 and is refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double d = t.toDouble(&ok);
    if (!ok)
        throw text::ConversionError::invalidFloat(s);
    return d;
}

qint64 toWhole(const QVariant& v, bool wide)
{
    if (isText(v))
        return wide ? text::toInt64(v.toString()) : text::toInt32(v.toString());
    if (isDecimal(v))
        return v.value<text::Decimal>().rescaled(0).units();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5
        // gives 4.
        const double d = std::nearbyint(v.toDouble());
        const double limit = wide ? 9.2e18 : 2147483647.0;
        // Written as a negated <= so that NaN, for which every comparison is false, is refused
        // too. The wide limit stays a little below 2^63, about 9.22e18, because casting a larger
        // double to qint64 is undefined.
        if (!(std::fabs(d) <= limit))
            throw text::ConversionError::invalidInteger(QString::number(v.toDouble()));
        return static_cast<qint64>(d);
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    const qint64 n = v.toLongLong();
    if (!wide && (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()))
        throw text::ConversionError::invalidInteger(QString::number(n));
    return n;
}

QDateTime toDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    // ISO text is tried first as it may carry a time; other text must be a date that parseDate
    // accepts, and counts as midnight.
    const QDateTime iso = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (iso.isValid())
        return iso;
    return QDateTime(text::parseDate(s), QTime(0, 0));
}

} // namespace

QVariant coerce(const QVariant& value, FieldType type, int size, int scale)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Runs before the conversions so that a blank input becomes null instead of throwing. String
    // and Memo are left out because blank text is a real value there.
    if (type != FieldType::String && type != FieldType::Memo && blankText(value))
        return {};
    switch (type) {
    case FieldType::String: {
        QString s = value.toString();
        if (size > 0 && s.size() > size)
            s.truncate(size);
        return s;
    }
    case FieldType::Memo:
        return value.toString();
    case FieldType::Integer:
        return static_cast<int>(toWhole(value, false));
    case FieldType::LargeInt:
        return static_cast<qlonglong>(toWhole(value, true));
    case FieldType::Float:
        if (isText(value))
            return parseFloat(value.toString());
        if (isDecimal(value))
            return value.value<text::Decimal>().toDouble();
        return value.toDouble();
    case FieldType::Fixed:
        if (isText(value))
            return QVariant::fromValue(text::Decimal::parse(value.toString()).rescaled(scale));
        // Rescaling gives the stored decimals of a field one common scale, whatever the scale of
        // the input.
        return QVariant::fromValue(toDecimal(value).rescaled(scale));
    case FieldType::Boolean:
        if (isText(value)) {
            const QString s = value.toString().trimmed().toUpper();
            // Text other than TRUE or 1 gives false and does not throw.
            return s == QLatin1String("TRUE") || s == QLatin1String("1");
        }
        return value.toBool();
    case FieldType::Date: {
        // A QVariant holding an invalid QDate is not itself null, so the null test above lets it
        // through and it has to become null here.
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().isValid() ? value : QVariant();
        const QDateTime dt = toDateTime(value);
        return dt.isValid() ? QVariant(dt.date()) : QVariant();
    }
    case FieldType::Time: {
        if (value.typeId() == QMetaType::QTime)
            return value.toTime().isValid() ? value : QVariant();
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time();
        const QTime t = QTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
        if (!t.isValid())
            throw text::ConversionError(
                QStringLiteral("'%1' is not a valid time").arg(value.toString()));
        return t;
    }
    case FieldType::DateTime: {
        const QDateTime dt = toDateTime(value);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Blob:
        return value.toByteArray();
    }
    return value;
}

int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        // Integers are compared as integers because a double cannot tell neighbours above 2^53
        // apart.
        if (isIntegral(a) && isIntegral(b))
            return order(a.toLongLong(), b.toLongLong());
        // Decimals and integers in any mix stay exact. Only when one side is floating point do
        // both go to double.
        if ((isDecimal(a) || isIntegral(a)) && (isDecimal(b) || isIntegral(b))) {
            const auto c = toDecimal(a) <=> toDecimal(b);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const double x = isDecimal(a) ? a.value<text::Decimal>().toDouble() : a.toDouble();
        const double y = isDecimal(b) ? b.value<text::Decimal>().toDouble() : b.toDouble();
        return order(x, y);
    }
    if (a.typeId() == b.typeId()) {
        switch (a.typeId()) {
        case QMetaType::QDate:
            return order(a.toDate(), b.toDate());
        case QMetaType::QTime:
            return order(a.toTime(), b.toTime());
        case QMetaType::QDateTime:
            return order(a.toDateTime(), b.toDateTime());
        case QMetaType::Bool:
            return order(a.toBool(), b.toBool());
        case QMetaType::QByteArray:
            return order(a.toByteArray(), b.toByteArray());
        default:
            break;
        }
    }
    // A plain date counts as midnight, so 2024-05-01 equals 2024-05-01 00:00 and comes before
    // 00:01 of that day.
    if ((a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime) &&
        (b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime))
        return order(toDateTime(a), toDateTime(b));
    // Texts end up here, and so do mixed types: the number 10 against the text 9 compares as text
    // and comes first, since 1 ranks below 9.
    return compareText(a.toString(), b.toString(), caseInsensitive);
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    // Case counts, so a and A differ, but numeric types do not: integer 1 and double 1.0 are the
    // same value.
    return compareValues(a, b) == 0;
}

bool startsWithText(const QVariant& value, const QVariant& prefix, bool caseInsensitive)
{
    if (!value.isValid() || value.isNull())
        return false;
    const QString s = value.toString();
    const QString p = prefix.toString();
    // The length test is needed because left returns the whole text when it is shorter than asked.
    // An empty or null prefix matches any value that is not null.
    return s.size() >= p.size() && compareText(s.left(p.size()), p, caseInsensitive) == 0;
}

QString displayText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isDecimal(value))
        return value.value<text::Decimal>().toString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return text::formatDateSlashes(value.toDate());
    case QMetaType::QDateTime:
        return text::formatDateSlashes(value.toDateTime().date()) + QLatin1Char(' ') +
               value.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
        // Uses the fewest digits that read back as the same double, so 0.1 shows as 0.1.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

} // namespace ds
