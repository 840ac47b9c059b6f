#include "platform/text/EditMask.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase
{
    const char* editMask;
    const char* inputMask;
};

class QtInputMask : public testing::TestWithParam<MaskCase>
{
};

TEST_P(QtInputMask, SwapsTheDigitKindsAndKeepsLiteralsAndBlank)
{
    EXPECT_EQ(text::qtInputMask(QString::fromLatin1(GetParam().editMask)),
              QString::fromLatin1(GetParam().inputMask));
}

INSTANTIATE_TEST_SUITE_P(
    Masks, QtInputMask,
    testing::Values(
        // Revenue-nature codes, both structures.
        MaskCase{R"(0000\.00\.0\.0\.00\.00\.00\.00;1;_)", "9999.99.9.9.99.99.99.99;_"},
        MaskCase{R"(0000\.00\.0\.0\.00;1;_)", "9999.99.9.9.99;_"},
        MaskCase{R"(0000\.00\.00\.00\.00\.00\.00\.00;1;_)", "9999.99.99.99.99.99.99.99;_"},
        MaskCase{R"(0000\.00\.00\.00;1;_)", "9999.99.99.99;_"},
        // Fonte STN: optional digits, no blank given.
        MaskCase{"9.999.9999;1;", "0.000.0000"}, MaskCase{"9.999;1;", "0.000"},
        // Literals that mean something to Qt, escaped or not in the source mask.
        MaskCase{R"(\0\9-A>;0; )", R"(\0\9-\A\>; )"}, MaskCase{R"(00\;0)", R"(99\;9)"},
        MaskCase{R"(0\\)", R"(9\\)"}, MaskCase{R"(0\)", R"(9\\)"}, MaskCase{"", ""}));

struct FormatCase
{
    const char* editMask;
    const char* value;
    const char* shown;
};

class FormataMascara : public testing::TestWithParam<FormatCase>
{
};

TEST_P(FormataMascara, FillsThePositionsWithTheStoredCharacters)
{
    EXPECT_EQ(text::formataMascara(QString::fromLatin1(GetParam().editMask),
                                   QString::fromLatin1(GetParam().value)),
              QString::fromLatin1(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FormataMascara,
    testing::Values(
        // The relation screen's codes: whole, short (blank shown), long (the rest not shown).
        FormatCase{R"(9999\.99\.9\.9;0;_)", "17135011", "1713.50.1.1"},
        FormatCase{R"(9\.9\.99\.99\.99\.99;0;_)", "3390390000", "3.3.90.39.00.00"},
        FormatCase{R"(0000\.00\.0\.0;0;_)", "17135", "1713.5_._._"},
        FormatCase{R"(0000\.00\.0\.0;0;*)", "1713501199", "1713.50.1.1"},
        // Default blank, an escaped ';', literals kept, nothing to format.
        FormatCase{R"(00-00;0)", "1", "1_-__"}, FormatCase{R"(0\;0;0;_)", "12", "1;2"},
        FormatCase{R"(0000\.00;1;_)", "1713.50", "1713.50"}, FormatCase{"", "123", "123"},
        FormatCase{R"(9\.9;0;_)", "", "_._"}));

} // namespace
