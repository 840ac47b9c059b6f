/*
 * Checks the conversion between Windows-1252 bytes and QString in both directions. One test goes
 * through all 256 byte values and back, the others pin chosen characters, whole Portuguese
 * phrases, and the error for text that has no byte. isWin1252 must agree with toWin1252
 * throughout: where it answers false, encoding throws EncodingError.
 */
#include "platform/text/Win1252.h"

#include <gtest/gtest.h>

#include <set>

using text::EncodingError;
using text::fromWin1252;
using text::isWin1252;
using text::toWin1252;

namespace {

// These five bytes have no character in the code page, which leaves 256 - 5 = 251 that must
// survive the round trip.
constexpr unsigned char kUnassigned[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

// Takes an int so that 0x81 is compared as 129; a signed char would hold a negative value and
// match nothing in the table.
bool isUnassigned(int byte)
{
    for (unsigned char u : kUnassigned)
        if (u == byte)
            return true;
    return false;
}

} // namespace

TEST(Win1252, EveryByteDecodesToOneCharacterAndEncodesBack)
{
    std::set<char16_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const char raw = static_cast<char>(byte);
        const QString decoded = fromWin1252(QByteArrayView(&raw, 1));
        // Fatal, since at(0) below needs a character to read.
        ASSERT_EQ(decoded.size(), 1);
        // An unassigned byte decodes to the replacement character U+FFFD, which cannot be encoded,
        // so the loss shows up as an error on the way back instead of as a wrong byte.
        if (isUnassigned(byte)) {
            EXPECT_EQ(decoded.at(0).unicode(), 0xFFFD);
            EXPECT_FALSE(isWin1252(decoded));
            EXPECT_THROW(toWin1252(decoded), EncodingError);
            continue;
        }
        // insert() reports false for a character already in the set, so two bytes sharing one
        // character fail here.
        EXPECT_TRUE(seen.insert(decoded.at(0).unicode()).second) << "decoded twice";
        EXPECT_TRUE(isWin1252(decoded));
        EXPECT_EQ(toWin1252(decoded), QByteArray(1, raw));
    }
    EXPECT_EQ(seen.size(), 251u);
}

TEST(Win1252, HighBytesAreTheCodePageCharacters)
{
    struct Case
    {
        unsigned char byte;
        char16_t character;
    };
    // From 0x80 to 0x9F the code page departs from Latin-1, which has control characters there;
    // from 0xA0 up the two agree, as 0xE7 and 0xFF show.
    const Case cases[] = {
        {0x80, u'€'}, {0x82, u'‚'},   {0x83, u'ƒ'}, {0x85, u'…'}, {0x8A, u'Š'},
        {0x8C, u'Œ'}, {0x8E, u'Ž'},   {0x91, u'‘'}, {0x92, u'’'}, {0x93, u'“'},
        {0x94, u'”'}, {0x96, u'–'},   {0x97, u'—'}, {0x99, u'™'}, {0x9C, u'œ'},
        {0x9F, u'Ÿ'}, {0xA0, 0x00A0}, {0xE7, u'ç'}, {0xFF, u'ÿ'}, {0x7F, 0x007F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        const char raw = static_cast<char>(c.byte);
        EXPECT_EQ(fromWin1252(QByteArrayView(&raw, 1)), QString(QChar(c.character)));
    }
}

TEST(Win1252, PortugueseTextEncodesToItsBytes)
{
    struct Case
    {
        const char16_t* text;
        QByteArray bytes;
    };
    // Octal escapes, so that no letter after a byte is read as part of it: \347 is 0xE7.
    const Case cases[] = {
        {u"Informações sobre Orçamentos Públicos e Saúde",
         "Informa\347\365es sobre Or\347amentos P\372blicos e Sa\372de"},
        {u"ç", "\xE7"},
        {u"€", "\x80"},
        {u"–", "\x96"},
        {u"Exercício 2025 – R$ 1.234,56 €", "Exerc\355cio 2025 \226 R$ 1.234,56 \200"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(toWin1252(text), c.bytes);
        EXPECT_EQ(fromWin1252(c.bytes), text);
    }
}

TEST(Win1252, UnmappableCharacterIsReportedWithItsPosition)
{
    struct Case
    {
        const char16_t* text;
        char32_t codePoint;
        // Counted from 1: in "Ação 中" five characters come first, so the position is 6.
        qsizetype position;
        const char* inMessage;
    };
    // The emoji is a surrogate pair in UTF-16 and must be reported as the one code point U+1F600,
    // at the position of its first half.
    const Case cases[] = {
        {u"ł", 0x0142, 1, "\"ł\" (U+0142) na posição 1"},
        {u"Ação 中", 0x4E2D, 6, "\"中\" (U+4E2D) na posição 6"},
        {u"ok\uFFFD", 0xFFFD, 3, "U+FFFD"},
        {u"\u0081", 0x0081, 1, "U+0081 na posição 1"},
        {u"ab😀", 0x1F600, 3, "\"😀\" (U+1F600) na posição 3"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(isWin1252(text));
        // Caught by hand because the code point, position and message are read from the exception;
        // ADD_FAILURE covers the case where nothing is thrown.
        try {
            toWin1252(text);
            ADD_FAILURE() << "no error";
        } catch (const EncodingError& e) {
            EXPECT_EQ(e.codePoint(), c.codePoint);
            EXPECT_EQ(e.position(), c.position);
            EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
        }
    }
}
