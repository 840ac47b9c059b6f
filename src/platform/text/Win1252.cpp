/*
 * Converts between Windows-1252 bytes and UTF-16 text, one byte to one unit in both directions.
 * Bytes 0x80 to 0x9F go through a table and the others keep their value. Encoding stops at the
 * first unit without a byte and throws an error that names the character and its position. The
 * unassigned bytes decode to U+FFFD, which encoding refuses, so they do not survive a round trip.
 */
#include "platform/text/Win1252.h"

#include <array>

namespace text {

namespace {

constexpr char16_t kUnassigned = 0xFFFD;

// Characters of the bytes 0x80 to 0x9F; the other bytes are their own Latin-1 characters.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC,      kUnassigned, 0x201A, 0x0192, 0x201E, 0x2026,      0x2020, 0x2021,      // 80-87
    0x02C6,      0x2030,      0x0160, 0x2039, 0x0152, kUnassigned, 0x017D, kUnassigned, // 88-8F
    kUnassigned, 0x2018,      0x2019, 0x201C, 0x201D, 0x2022,      0x2013, 0x2014,      // 90-97
    0x02DC,      0x2122,      0x0161, 0x203A, 0x0153, kUnassigned, 0x017E, 0x0178,      // 98-9F
};

bool isHighControlByte(unsigned code)
{
    return code >= 0x80 && code <= 0x9F;
}

// The byte of a UTF-16 unit, or -1 when the code page has none.
int byteOf(char16_t unit)
{
    // Units U+0080 to U+009F do not map to themselves: they go on to the table search, which does
    // not find them.
    if (!isHighControlByte(unit) && unit <= 0xFF)
        return unit;
    // Without this test the search would match the table's first unassigned slot and return 0x81.
    if (unit == kUnassigned)
        return -1;
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == unit)
            return static_cast<int>(0x80 + i);
    return -1;
}

// The whole code point at index i, joining a surrogate pair, for the error message.
char32_t codePointAt(const QString& text, qsizetype i)
{
    const QChar unit = text.at(i);
    if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text.at(i + 1));
    return unit.unicode();
}

QString describe(char32_t codePoint)
{
    const QString hex = QString::number(uint(codePoint), 16).toUpper().rightJustified(4, u'0');
    if (!QChar::isPrint(codePoint))
        return QStringLiteral("U+%1").arg(hex);
    return QStringLiteral("\"%1\" (U+%2)").arg(QString::fromUcs4(&codePoint, 1), hex);
}

} // namespace

EncodingError::EncodingError(char32_t codePoint, qsizetype position)
    : std::runtime_error(QStringLiteral("O caractere %1 na posição %2 não pode ser gravado em "
                                        "Windows-1252.")
                             .arg(describe(codePoint))
                             .arg(position)
                             .toStdString()),
      codePoint_(codePoint), position_(position)
{
}

QString fromWin1252(QByteArrayView bytes)
{
    QString result(bytes.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (const char c : bytes) {
        // A plain char may be signed; the cast keeps bytes from 0x80 up from turning negative.
        const auto code = static_cast<unsigned char>(c);
        *out++ = QChar(isHighControlByte(code) ? kHighControls[code - 0x80] : char16_t(code));
    }
    return result;
}

QByteArray toWin1252(const QString& text)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = byteOf(text.at(i).unicode());
        // Surrogates have no byte, so a pair fails at its first half and is joined again for the
        // message.
        if (byte < 0)
            throw EncodingError(codePointAt(text, i), i + 1);
        result[i] = static_cast<char>(byte);
    }
    return result;
}

// Uses the same test as toWin1252, so true means that call throws no EncodingError; an empty text
// passes.
bool isWin1252(const QString& text)
{
    for (const QChar c : text)
        if (byteOf(c.unicode()) < 0)
            return false;
    return true;
}

} // namespace text
