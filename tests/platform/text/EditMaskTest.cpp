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

} // namespace
