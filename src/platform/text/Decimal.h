#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>

namespace text {

// An exact scaled decimal, as NUMERIC/DECIMAL columns hold it: value = units / 10^scale.
// Amounts travel through the program in this form so that no binary rounding creeps in.
class Decimal
{
public:
    Decimal() = default;
    Decimal(std::int64_t units, int scale);

    static Decimal fromInt(std::int64_t value) { return Decimal(value, 0); }
    // Parses "-1234.56" or "-1234,56" (either separator, blanks around allowed); throws
    // ConversionError on anything else.
    static Decimal parse(const QString& text);

    std::int64_t units() const { return units_; }
    int scale() const { return scale_; }

    // The same value with another scale; a smaller scale rounds halves away from zero.
    Decimal rescaled(int scale) const;
    double toDouble() const;
    // Digits with the given decimal separator and exactly scale() decimals: "-1234,50".
    QString toString(QChar separator = QLatin1Char('.')) const;

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }

    bool operator==(const Decimal& other) const;
    std::strong_ordering operator<=>(const Decimal& other) const;
    bool isZero() const { return units_ == 0; }

private:
    std::int64_t units_ = 0;
    int scale_ = 0;
};

} // namespace text

Q_DECLARE_METATYPE(text::Decimal)
