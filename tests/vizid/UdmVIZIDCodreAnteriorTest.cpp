/*
 * Checks how a present revenue code is turned into its previous one by a static function that
 * needs neither a database nor a module instance. Each pair goes through one parameterised test.
 */
#include "support/QtPrinters.h"
#include "vizid/UdmVIZID.h"

#include <gtest/gtest.h>

namespace {

struct CodreCase
{
    const char* codre;
    // Equal to codre where no key matches, since the code then comes back unchanged.
    const char* anterior;
};

class CodreAnterior : public testing::TestWithParam<CodreCase>
{
};

TEST_P(CodreAnterior, TheFirstKeyThatStartsTheCodeDecides)
{
    EXPECT_EQ(TdmVIZID::RETORNA_CODRE_ANTERIOR(QString::fromUtf8(GetParam().codre)),
              QString::fromUtf8(GetParam().anterior));
}

// Keys are compared as prefixes of 14 or 11 characters. 1714.52.0.1.06 has a key of its own and
// 1714.52.0.1.07 has none, so the last digit counts; 1321.03.0.1 is found with or without a
// trailing .00. Under 1113.03.1.1, the ending .01 is mapped but .00 is not.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodreAnterior,
    testing::Values(
        CodreCase{"1112.50.0.1.00", "1118.01.1.1"},
        CodreCase{"1112.50.0.1.00.99", "1118.01.1.1"}, // further characters are not compared
        CodreCase{"1112.50.0.5.00", "1118.01.1.5"}, CodreCase{"1112.50.0.8.00", "1118.01.1.8"},
        CodreCase{"1113.02.0.1.00", "1113.01.1.1"}, CodreCase{"1113.03.1.2.00", "1113.01.1.1"},
        CodreCase{"1113.03.1.1.01", "1113.03.1.1"}, CodreCase{"1113.03.1.1.00", "1113.03.1.1.00"},
        CodreCase{"1121.01.0.2.00", "1128.01.9.0"}, CodreCase{"1321.03.0.1", "1321.00.3.0"},
        CodreCase{"1321.03.0.1.00", "1321.00.3.0"}, CodreCase{"1321.06.0.1", "1321.00.6.0"},
        CodreCase{"1321.03.0", "1321.03.0"}, CodreCase{"1714.52.0.1.00", "1718.05.3.1"},
        CodreCase{"1714.52.0.1.06", "1718.05.3.1"}, CodreCase{"1714.52.0.1.07", "1714.52.0.1.07"},
        CodreCase{"1715.51.0.1.00", "1718.09.1.1"}, CodreCase{"2429.99.0.1.00", "2428.99.0.0"},
        CodreCase{"7215.02.1.1.00", "7218.03.1.1"}, CodreCase{"7215.02.1.2.00", "7218.03.1.2"},
        CodreCase{"9510.00.0.0.00", "9718.01.2.1"},
        CodreCase{"1112.50.0.1.0", "1112.50.0.1.0"}, // 13 characters: only 11-character keys
        CodreCase{"1112500100", "1112500100"},
        CodreCase{"1114.50.1.1.00", "1114.50.1.1.00"}, // no previous code on file
        CodreCase{"", ""}));

} // namespace
