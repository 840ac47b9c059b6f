/*
 * Checks the text cipher in its three encodings: binary, hexadecimal and a randomized hexadecimal
 * form. Fixed rows pin the exact output, and random round trips cover the lengths and characters
 * that the rows do not. The binary and hexadecimal forms depend on text and key alone and refuse
 * an empty key, while the randomized form answers a blank key or text with an empty string. The
 * last tests cover the object's own state: setting one form derives the other two, a different key
 * clears them, and a new object takes its key from the settings file.
 */
#include "components/ECripto.h"

#include "platform/ini/Settings.h"
#include "platform/text/Convert.h"
#include "support/TempDir.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace {

// The constructor already sets a default key, so the tests replace it here to stay independent of
// the installation.
TEvCriptografa withKey(const QString& key)
{
    TEvCriptografa cipher;
    cipher.setKey(key);
    return cipher;
}

// Values worked out by hand from the mixing rule: position i is mixed with the key character
// after position i mod L, plus i, on the reversed text.
struct HexCase
{
    const char* text; // UTF-8
    const char* key;
    // Two uppercase digits for each character of the text.
    const char* hex;
};

void PrintTo(const HexCase& c, std::ostream* out)
{
    *out << c.text << " / " << c.key;
}

class HexForm : public testing::TestWithParam<HexCase>
{
};

// The output is always compared in uppercase, while reading must accept both cases.
TEST_P(HexForm, MatchesTheWorkedValueAndReadsBackInEitherCase)
{
    const TEvCriptografa cipher = withKey(QString::fromUtf8(GetParam().key));
    const QString text = QString::fromUtf8(GetParam().text);
    const QString hex = QString::fromLatin1(GetParam().hex);

    EXPECT_EQ(cipher.TextToCriptoHex(text), hex);
    EXPECT_EQ(cipher.CriptoHexToText(hex), text);
    EXPECT_EQ(cipher.CriptoHexToText(hex.toLower()), text);
    // Digits are read in pairs, so a single digit left at the end makes no character. For the
    // empty text the lone digit must still give an empty result.
    EXPECT_EQ(cipher.CriptoHexToText(hex + QLatin1Char('7')), text)
        << "a last odd digit is ignored";
    EXPECT_EQ(cipher.TextToCriptoBin(text).size(), text.size());
}

// Positions count from 1 and the mixing is an exclusive or with the key character's code plus i.
// For "x" under "AB", position 1 takes B: 0x42 + 1 = 0x43, and 0x78 xor 0x43 = 0x3B. For "VIZID"
// the reversed text begins with D: 0x44 xor (0x23 + 1) = 0x60, and position 4 wraps to the first
// key character.
INSTANTIATE_TEST_SUITE_P(Worked, HexForm,
                         testing::Values(HexCase{"x", "AB", "3B"},
                                         HexCase{"VIZID", "!#$&", "606F736C7E"},
                                         HexCase{"12345", "#@%&", "74131A1574"},
                                         HexCase{"Olá, Ímã", "*", "C841E00E03D15D7D"},
                                         HexCase{"", "!#$&", ""}));

// Random texts under random keys of one and of four characters.
TEST(TEvCriptografa, BinaryAndHexadecimalFormsRoundTrip)
{
    // A fixed seed repeats the same texts and keys in every run, so a failure can be reproduced.
    QRandomGenerator random(20250101);
    const auto randomText = [&](int length, int highest) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(char16_t(random.bounded(highest + 1)));
        return text;
    };
    for (const int keyLength : {1, 4}) {
        for (int round = 0; round < 200; ++round) {
            const TEvCriptografa cipher =
                withKey(randomText(keyLength, 0xFFFF)
                            .replace(QChar(u'\0'), QChar(u'!'))); // any non-empty key
            // The hexadecimal form has two digits for a character, so its texts stay within 255;
            // the binary form is tried with full 16-bit characters. Both lengths run from 0 to 79,
            // so empty texts can occur.
            const QString bytes = randomText(random.bounded(0, 80), 255);
            const QString wide = randomText(random.bounded(0, 80), 0xFFFF);

            EXPECT_EQ(cipher.CriptoBinToText(cipher.TextToCriptoBin(wide)), wide);
            const QString hex = cipher.TextToCriptoHex(bytes);
            EXPECT_EQ(cipher.CriptoHexToText(hex), bytes);
            // Holds even when the key has characters above 0xFF: the key must not widen a pair.
            ASSERT_EQ(hex.size(), 2 * bytes.size());
            for (const QChar c : hex)
                ASSERT_TRUE(QStringLiteral("0123456789ABCDEF").contains(c)) << qPrintable(hex);
        }
    }
}

TEST(TEvCriptografa, BinaryAndHexadecimalFormsNeedAKey)
{
    const TEvCriptografa cipher = withKey(QString());
    // The key position is taken modulo the key's length, which has no meaning for length zero; the
    // refusal must come as an exception, in both directions.
    EXPECT_THROW(cipher.TextToCriptoBin(QStringLiteral("abc")), std::invalid_argument);
    EXPECT_THROW(cipher.TextToCriptoHex(QStringLiteral("abc")), std::invalid_argument);
    EXPECT_THROW(cipher.CriptoHexToText(QStringLiteral("0A0B")), std::invalid_argument);
}

TEST(TEvCriptografa, InvalidHexadecimalDigitsGiveWrongCharactersNotAFailure)
{
    const TEvCriptografa cipher = withKey(QStringLiteral("!#$&"));
    // A bad pair still counts as one character, so the length of the result stays half the number
    // of digits.
    EXPECT_EQ(cipher.CriptoHexToText(QStringLiteral("ZZ")).size(), 1);
    EXPECT_NE(cipher.CriptoHexToText(QStringLiteral("G1")),
              cipher.CriptoHexToText(QStringLiteral("01")));
}

// The randomized form: its first pair is drawn anew each call, the rest follows from it.
struct RandomizedCase
{
    // The first pair is the starting offset; each later pair carries one character.
    const char* encoded;
    const char* key;
    const char* text; // UTF-8
};

void PrintTo(const RandomizedCase& c, std::ostream* out)
{
    *out << c.encoded << " / " << c.key;
}

class RandomizedForm : public testing::TestWithParam<RandomizedCase>
{
};

TEST_P(RandomizedForm, DecodesTheWorkedValue)
{
    const TEvCriptografa cipher = withKey(QString::fromUtf8(GetParam().key));
    EXPECT_EQ(cipher.Cripto128ToText(QString::fromLatin1(GetParam().encoded)),
              QString::fromUtf8(GetParam().text));
}

// Each character's code is added to the previous pair, less 255 when the sum passes it, then mixed
// by exclusive or with the next key character, starting at the first. "1019" under "AB": 0x48 +
// 0x10 = 0x58, xor 0x41 = 0x19. In "abcde", d wraps: 0x64 + 0xC6 = 298, less 255 is 0x2B, xor 0x26
// = 0x0D.
INSTANTIATE_TEST_SUITE_P(Worked, RandomizedForm,
                         testing::Values(RandomizedCase{"1019", "AB", "H"},
                                         RandomizedCase{"FE616A6AFF", "!#$&", "Ação"},
                                         RandomizedCase{"004480C60D57", "%&", "abcde"},
                                         RandomizedCase{"004480c60d57", "%&", "abcde"}));

TEST(TEvCriptografa, RandomizedFormChangesAndReadsBack)
{
    const TEvCriptografa cipher = withKey(QStringLiteral("!#$&"));
    const QString text = QStringLiteral("Município de São José, 2025");
    QSet<QString> seen;
    for (int i = 0; i < 16; ++i) {
        const QString encoded = cipher.TextToCripto128(text);
        // The extra two digits are the random first pair.
        EXPECT_EQ(encoded.size(), 2 + 2 * text.size());
        EXPECT_EQ(cipher.Cripto128ToText(encoded), text);
        seen.insert(encoded);
    }
    // Single draws may repeat, so the test asks only that the sixteen results are not all alike.
    EXPECT_GT(seen.size(), 1);
}

TEST(TEvCriptografa, RandomizedFormOfBlankTextOrKeyIsEmpty)
{
    // Spaces alone count as no key here, and the result is empty where the plain forms throw for
    // an empty key.
    EXPECT_EQ(withKey(QStringLiteral("  ")).TextToCripto128(QStringLiteral("abc")), QString());
    EXPECT_EQ(withKey(QString()).Cripto128ToText(QStringLiteral("1019")), QString());
    const TEvCriptografa cipher = withKey(QStringLiteral("AB"));
    EXPECT_EQ(cipher.TextToCripto128(QStringLiteral(" \t ")), QString());
    EXPECT_EQ(cipher.Cripto128ToText(QStringLiteral("   ")), QString());
    // Unlike the plain hexadecimal form, a wrong digit is an error, in a later pair as well as in
    // the first.
    EXPECT_THROW(cipher.Cripto128ToText(QStringLiteral("10X9")), text::ConversionError);
    EXPECT_THROW(cipher.Cripto128ToText(QStringLiteral("Q019")), text::ConversionError);
}

// Each setter is tried on an object of its own, so no form can be left over from an earlier call.
TEST(TEvCriptografa, SettersKeepTheThreeFormsTogether)
{
    TEvCriptografa cipher = withKey(QStringLiteral("!#$&"));
    cipher.setText(QStringLiteral("VIZID"));
    EXPECT_EQ(cipher.CriptoHex(), QStringLiteral("606F736C7E"));
    EXPECT_EQ(cipher.CriptoBin(), cipher.TextToCriptoBin(QStringLiteral("VIZID")));

    TEvCriptografa fromHex = withKey(QStringLiteral("!#$&"));
    fromHex.setCriptoHex(QStringLiteral("606f736c7e"));
    EXPECT_EQ(fromHex.Text(), QStringLiteral("VIZID"));
    EXPECT_EQ(fromHex.CriptoBin(), cipher.CriptoBin());

    TEvCriptografa fromBin = withKey(QStringLiteral("!#$&"));
    fromBin.setCriptoBin(cipher.CriptoBin());
    EXPECT_EQ(fromBin.Text(), QStringLiteral("VIZID"));
    EXPECT_EQ(fromBin.CriptoHex(), QStringLiteral("606F736C7E"));

    cipher.setKey(QStringLiteral("!#$&"));
    EXPECT_EQ(cipher.Text(), QStringLiteral("VIZID")) << "the same key keeps the forms";
    // The stored forms belong to the old key, so a different key must empty all three rather than
    // leave them disagreeing.
    cipher.setKey(QStringLiteral("&$#!"));
    EXPECT_TRUE(cipher.Text().isEmpty());
    EXPECT_TRUE(cipher.CriptoBin().isEmpty());
    EXPECT_TRUE(cipher.CriptoHex().isEmpty());
}

TEST(TEvCriptografa, StartsWithTheInstallationsDefaultKey)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("vizid.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The value ends in a semicolon, which must be read as part of the key and not as the start of
    // a comment.
    file.write("[VIZID]\r\nChaveCriptografia=%*+;\r\n");
    file.close();
    ini::Settings::useFile(path);

    EXPECT_EQ(TEvCriptografa().Key(), QStringLiteral("%*+;"));
    // The chosen file is shared by the whole process, so it is pointed elsewhere before the folder
    // of this test goes away.
    ini::Settings::useFile(dir.filePath(QStringLiteral("missing.ini")));
}

} // namespace
