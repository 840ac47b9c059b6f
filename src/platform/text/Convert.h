#pragma once

#include <QChar>
#include <QDate>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace text {

class Decimal;

// A text that is not a number or a date. The messages keep the platform's wording, which the
// exception handler and the error analyser look for ("is not a valid floating point", ...).
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString& message);

    static ConversionError invalidInteger(const QString& text);
    static ConversionError invalidFloat(const QString& text);
    static ConversionError invalidDate(const QString& text);

    QString message() const { return QString::fromUtf8(what()); }
};

// Blanks around, an optional sign and decimal digits only; anything else, or a value out of
// range, throws ConversionError.
std::int32_t toInt32(const QString& text);
std::int64_t toInt64(const QString& text);

// The characters '0' to '9' of the text, in order.
QString digitsOnly(const QString& text);

// Fixed-point text with exactly `decimals` decimals and no thousands separator. The double is
// first written with 18 significant digits and that decimal text is rounded half away from zero.
QString formatFixed(double value, int decimals, QChar separator = QLatin1Char(','));
QString formatDecimal(const Decimal& value, int decimals, QChar separator = QLatin1Char(','));

// "dd.mm.yyyy" or "dd/mm/yyyy" (one or two digits for day and month, blanks around allowed);
// throws ConversionError for anything else or a date that does not exist.
QDate parseDate(const QString& text);
// Empty for an invalid date.
QString formatDateDots(QDate date);
QString formatDateSlashes(QDate date);

} // namespace text
