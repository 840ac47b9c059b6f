/*
 * Turns text into ciphered forms and back under one key, read from the settings when the object is
 * made. The first scheme reverses the text and XORs each character with a number made from the key
 * and the position; the setters keep plain text, binary form and hexadecimal form in step by
 * deriving the other two from the one given. The second scheme, TextToCripto128 and its inverse,
 * stands apart from those fields: it chains each character to the previous output value, from a
 * random start.
 */
#include "components/ECripto.h"

#include "platform/ini/Settings.h"
#include "platform/text/Convert.h"

#include <QRandomGenerator>

#include <algorithm>
#include <stdexcept>

namespace {

// Installation setting: the key a new cipher starts with.
constexpr const char* kDefaultKeySetting = "ChaveCriptografia";
constexpr const char* kDefaultKeyFallback = ""; // no built-in key: the installation gives it

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Nothing but control characters and spaces.
bool blank(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > u' ')
            return false;
    return true;
}

// Place of an upper- or lower-case hexadecimal digit, -1 for any other character.
int digitValue(QChar c)
{
    char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        u = char16_t(u - u'a' + u'A');
    for (int d = 0; d < 16; ++d)
        if (u == char16_t(kHexDigits[d]))
            return d;
    return -1;
}

// The value of one or two hexadecimal digits, read as the platform reads "$" numbers.
int hexNumber(const QString& digits)
{
    int value = 0;
    for (const QChar c : digits) {
        const int d = digitValue(c);
        if (d < 0)
            throw text::ConversionError::invalidInteger(QLatin1Char('$') + digits);
        // For "1F" the value is 1 and then 1 * 16 + 15 = 31.
        value = value * 16 + d;
    }
    return value;
}

// At least two upper-case hexadecimal digits.
QString atLeastTwoDigits(int value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

TEvCriptografa::TEvCriptografa() : FKey(defaultKey()) {}

QString TEvCriptografa::defaultKey()
{
    return ini::Settings::value(QString::fromLatin1(kDefaultKeySetting),
                                QString::fromLatin1(kDefaultKeyFallback));
}

void TEvCriptografa::setKey(const QString& value)
{
    if (value == FKey)
        return;
    // A new key empties the three texts, since they belonged to the former one; set the key before
    // the text.
    FKey = value;
    FText.clear();
    FCriptoBin.clear();
    FCriptoHex.clear();
}

void TEvCriptografa::setText(const QString& value)
{
    if (value == FText)
        return;
    FText = value;
    FCriptoBin = TextToCriptoBin(FText);
    FCriptoHex = TextToCriptoHex(FText);
}

void TEvCriptografa::setCriptoBin(const QString& value)
{
    if (value == FCriptoBin)
        return;
    FCriptoBin = value;
    // The text is decoded first, because the hexadecimal form is derived from it.
    FText = CriptoBinToText(FCriptoBin);
    FCriptoHex = TextToCriptoHex(FText);
}

void TEvCriptografa::setCriptoHex(const QString& value)
{
    if (value == FCriptoHex)
        return;
    FCriptoHex = value;
    FText = CriptoHexToText(FCriptoHex);
    FCriptoBin = TextToCriptoBin(FText);
}

QString TEvCriptografa::InverteTexto(const QString& SText)
{
    QString reversed = SText;
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

QString TEvCriptografa::ByteParaHex(int value)
{
    const char digits[] = {kHexDigits[(value >> 4) & 0xF], kHexDigits[value & 0xF]};
    return QString::fromLatin1(digits, 2);
}

int TEvCriptografa::HexParaByte(QChar high, QChar low)
{
    // Unlike hexNumber this throws nothing: a character that is no digit counts as -1, and the
    // next line brings the result into 0 to 255. "41" gives 65, "G0" gives -16 and so 240.
    const int value = 16 * digitValue(high) + digitValue(low);
    return ((value % 256) + 256) % 256;
}

// Position i (from 1) is mixed with the key character after position i mod L, plus i; only the
// low eight bits of a character change.
QString TEvCriptografa::mix(QString text) const
{
    // An empty key would also make the remainder below a division by zero.
    if (FKey.isEmpty())
        throw std::invalid_argument("Chave de criptografia vazia");
    const qsizetype length = FKey.size();
    for (qsizetype i = 1; i <= text.size(); ++i) {
        // With the key "AB", position 1 takes 'B' (66 + 1 = 67) and position 2 takes 'A' (65 + 2 =
        // 67); 'H' (72) becomes 72 ^ 67 = 11. The same XOR again restores it, so mix serves both
        // directions.
        const int k = FKey.at(i % length).unicode();
        QChar& c = text[i - 1];
        c = QChar(char16_t(c.unicode() ^ ((k + i) % 256)));
    }
    return text;
}

QString TEvCriptografa::TextToCriptoBin(const QString& SText) const
{
    return mix(InverteTexto(SText));
}

QString TEvCriptografa::CriptoBinToText(const QString& SText) const
{
    // Undoes the steps in the opposite order: the mixing depends on positions in the reversed
    // text.
    return InverteTexto(mix(SText));
}

QString TEvCriptografa::TextToCriptoHex(const QString& SText) const
{
    QString hex;
    for (const QChar c : TextToCriptoBin(SText))
        hex += ByteParaHex(c.unicode());
    return hex;
}

QString TEvCriptografa::CriptoHexToText(const QString& SText) const
{
    QString bin;
    // An odd last character has no partner and is left out.
    for (qsizetype i = 0; i + 1 < SText.size(); i += 2)
        bin += QChar(char16_t(HexParaByte(SText.at(i), SText.at(i + 1))));
    return CriptoBinToText(bin);
}

QString TEvCriptografa::TextToCripto128(const QString& SText) const
{
    if (blank(SText) || blank(FKey))
        return QString();
    // The random start goes out as the first two digits, where Cripto128ToText reads it back.
    int a = QRandomGenerator::global()->bounded(256);
    QString out = atLeastTwoDigits(a);
    int j = 0;
    for (const QChar c : SText) {
        j = nextKeyIndex(j);
        // With a at 200, 'A' (65) and a key code of 5: 265 % 255 = 10, and 10 ^ 5 = 15, written
        // "0F".
        a = ((a + c.unicode()) % 255) ^ keyCode(j);
        out += atLeastTwoDigits(a);
    }
    return out;
}

QString TEvCriptografa::Cripto128ToText(const QString& SText) const
{
    if (blank(SText) || blank(FKey))
        return QString();
    int a = hexNumber(SText.left(2));
    int j = 0;
    QString out;
    for (qsizetype at = 2; at < SText.size(); at += 2) {
        const int v = hexNumber(SText.mid(at, 2));
        j = nextKeyIndex(j);
        const int e = v ^ keyCode(j);
        // Undoes the sum modulo 255: for the example above e is 15 ^ 5 = 10, not above 200, so 10
        // - 200 + 255 = 65.
        out += QChar(char16_t(e > a ? e - a : e - a + 255));
        // The chain continues from the ciphered value, as it did when the text was written.
        a = v;
    }
    return out;
}
