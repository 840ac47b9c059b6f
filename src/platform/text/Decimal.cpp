/*
 * Does exact decimal arithmetic on 64-bit units with a scale of 0 to 18. Operations on two values
 * first bring both to the larger scale: sums and differences do so in 64 bits and throw
 * std::overflow_error when something does not fit, comparisons do so in 128 bits. The constructor
 * refuses a scale out of range, and the lookups in the table of powers rely on that check.
 */
#include "platform/text/Decimal.h"

#include "platform/text/Convert.h"

#include <array>
#include <stdexcept>

namespace text {

namespace {

// 10^18 is the highest power of ten that fits std::int64_t, so the table below ends there.
constexpr int kMaxScale = 18;

constexpr std::array<std::int64_t, kMaxScale + 1> kPowersOfTen = [] {
    std::array<std::int64_t, kMaxScale + 1> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

[[noreturn]] void overflow()
{
    throw std::overflow_error("Valor decimal fora da faixa permitida.");
}

std::int64_t scaledUp(std::int64_t units, int by)
{
    std::int64_t result;
    if (__builtin_mul_overflow(units, kPowersOfTen[by], &result))
        overflow();
    return result;
}

// Both values with the larger of the two scales.
struct Aligned
{
    std::int64_t a, b;
    int scale;
};

// 1.5 is (15, 1) and 2.25 is (225, 2): they align to 150 and 225 at scale 2. A large value can
// overflow here already, before any sum is made.
Aligned align(const Decimal& x, const Decimal& y)
{
    const int scale = std::max(x.scale(), y.scale());
    return {scaledUp(x.units(), scale - x.scale()), scaledUp(y.units(), scale - y.scale()), scale};
}

// Exact value at a common scale, wide enough that no alignment overflows.
__int128 wideAt(const Decimal& d, int scale)
{
    return __int128(d.units()) * kPowersOfTen[scale - d.scale()];
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

Decimal::Decimal(std::int64_t units, int scale) : units_(units), scale_(scale)
{
    if (scale < 0 || scale > kMaxScale)
        throw std::out_of_range("Escala decimal fora da faixa de 0 a 18.");
}

Decimal Decimal::parse(const QString& text)
{
    QStringView s(text);
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);

    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'+' || s.front() == u'-')) {
        negative = s.front() == u'-';
        s = s.sliced(1);
    }

    // Digits are added with the sign already applied, so the lowest 64-bit value can be read. An
    // overflow is reported as an invalid number, not as std::overflow_error.
    std::int64_t units = 0;
    int digits = 0;
    int scale = -1; // -1 until the separator is seen
    for (const QChar c : s) {
        // Only the first separator passes; a second one fails the digit test, so "1.234,56" is
        // refused.
        if ((c == u'.' || c == u',') && scale < 0) {
            scale = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            throw ConversionError::invalidFloat(text);
        const int digit = c.unicode() - u'0';
        if (__builtin_mul_overflow(units, 10, &units) ||
            __builtin_add_overflow(units, negative ? -digit : digit, &units))
            throw ConversionError::invalidFloat(text);
        ++digits;
        if (scale >= 0)
            ++scale;
    }
    if (digits == 0 || scale > kMaxScale)
        throw ConversionError::invalidFloat(text);
    return Decimal(units, std::max(scale, 0));
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale < 0 || scale > kMaxScale)
        throw std::out_of_range("Escala decimal fora da faixa de 0 a 18.");
    if (scale >= scale_)
        return Decimal(scaledUp(units_, scale - scale_), scale);

    // For -0.5 at scale 0 the divisor is 10, the quotient 0 and the remainder -5; 2 * 5 >= 10
    // moves the quotient to -1. The step takes its sign from the units because the quotient may be
    // 0.
    const std::int64_t divisor = kPowersOfTen[scale_ - scale];
    std::int64_t quotient = units_ / divisor;
    const std::int64_t remainder = units_ % divisor;
    // Halves go away from zero; |remainder| < divisor <= 10^18, so doubling cannot overflow.
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        quotient += units_ < 0 ? -1 : 1;
    return Decimal(quotient, scale);
}

double Decimal::toDouble() const
{
    // Below 2^53 both operands are exact doubles and one division rounds correctly; larger
    // values go through the C-locale text reader, which also rounds correctly.
    constexpr std::int64_t kExactLimit = std::int64_t(1) << 53;
    if (units_ > -kExactLimit && units_ < kExactLimit)
        return double(units_) / double(kPowersOfTen[scale_]);
    return toString().toDouble();
}

QString Decimal::toString(QChar separator) const
{
    // Negated in the unsigned type, since the lowest 64-bit value has no positive counterpart.
    const std::uint64_t magnitude =
        units_ < 0 ? std::uint64_t(0) - std::uint64_t(units_) : std::uint64_t(units_);
    // The padding leaves at least one digit before the separator: 5 at scale 2 becomes "005", then
    // "0.05".
    QString digits = QString::number(magnitude).rightJustified(scale_ + 1, u'0');
    if (scale_ > 0)
        digits.insert(digits.size() - scale_, separator);
    if (units_ < 0)
        digits.prepend(u'-');
    return digits;
}

Decimal Decimal::operator+(const Decimal& other) const
{
    const Aligned v = align(*this, other);
    std::int64_t sum;
    if (__builtin_add_overflow(v.a, v.b, &sum))
        overflow();
    return Decimal(sum, v.scale);
}

Decimal Decimal::operator-(const Decimal& other) const
{
    const Aligned v = align(*this, other);
    std::int64_t difference;
    if (__builtin_sub_overflow(v.a, v.b, &difference))
        overflow();
    return Decimal(difference, v.scale);
}

Decimal Decimal::operator-() const
{
    std::int64_t negated;
    if (__builtin_sub_overflow(std::int64_t{0}, units_, &negated))
        overflow();
    return Decimal(negated, scale_);
}

// Equality is by value, not by members: 1.5 and 1.50 are equal although their units and scales
// differ.
bool Decimal::operator==(const Decimal& other) const
{
    return (*this <=> other) == std::strong_ordering::equal;
}

std::strong_ordering Decimal::operator<=>(const Decimal& other) const
{
    const int scale = std::max(scale_, other.scale_);
    return wideAt(*this, scale) <=> wideAt(other, scale);
}

} // namespace text
