/*
 * Checks the progress gauge in two ways: through its values and through the pixels it paints. The
 * table tests start from a new gauge for each row and show which changes are clamped and which are
 * refused. The painting tests grab the widget into an image and compare single pixels, so they
 * depend on the default size, inset and colours. The percentage is judged by contrast rather than
 * by exact glyphs, which keeps it independent of the font.
 */
#include "components/EGauge.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace {

// The fill colour of a new gauge; the pixel tests compare against it without setting a colour.
const QColor kNavy(0, 0, 128);

class GaugeTest : public testing::Test
{
protected:
};

// Bounds and progress after an operation on a new gauge (0 .. 100, progress 20).
struct RangeCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*apply)(TEvGauge&);
    int min, max, progress;
};

void PrintTo(const RangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class GaugeRange : public GaugeTest, public testing::WithParamInterface<RangeCase>
{
};

// Progress outside the bounds is moved to the nearer bound, but a bound that would meet or cross
// the other is ignored and changes nothing.
TEST_P(GaugeRange, KeepsBoundsOrderedAndProgressInside)
{
    TEvGauge gauge;
    GetParam().apply(gauge);
    EXPECT_EQ(gauge.MinValue(), GetParam().min);
    EXPECT_EQ(gauge.MaxValue(), GetParam().max);
    EXPECT_EQ(gauge.Progress(), GetParam().progress);
}

// The gauge starts at 20, so Add(90) would reach 110 and stops at 100, and Add(-21) would reach -1
// and stops at 0. Initialize(200, 300) ends with 0 to 300: the new minimum is refused against the
// old maximum of 100, while the new maximum is taken.
INSTANTIATE_TEST_SUITE_P(
    Rules, GaugeRange,
    testing::Values(
        RangeCase{"progress inside", [](TEvGauge& g) { g.setProgress(50); }, 0, 100, 50},
        RangeCase{"progress below the minimum", [](TEvGauge& g) { g.setProgress(-5); }, 0, 100, 0},
        RangeCase{"progress above the maximum", [](TEvGauge& g) { g.setProgress(101); }, 0, 100,
                  100},
        RangeCase{"add past the maximum", [](TEvGauge& g) { g.Add(90); }, 0, 100, 100},
        RangeCase{"add below the minimum", [](TEvGauge& g) { g.Add(-21); }, 0, 100, 0},
        RangeCase{"maximum equal to the minimum", [](TEvGauge& g) { g.setMaxValue(0); }, 0, 100,
                  20},
        RangeCase{"maximum below the minimum", [](TEvGauge& g) { g.setMaxValue(-1); }, 0, 100, 20},
        RangeCase{"minimum equal to the maximum", [](TEvGauge& g) { g.setMinValue(100); }, 0, 100,
                  20},
        RangeCase{"minimum then progress below it",
                  [](TEvGauge& g) {
                      // The minimum has to move first: 10 is valid in the starting range and falls
                      // below it only afterwards.
                      g.setMinValue(30);
                      g.setProgress(10);
                  },
                  30, 100, 30},
        RangeCase{"initialize above the old maximum", [](TEvGauge& g) { g.Initialize(200, 300); },
                  0, 300, 0},
        RangeCase{"initialize inside clamps progress 0", [](TEvGauge& g) { g.Initialize(10, 50); },
                  10, 50, 10}));

// The byte-sized settings accept only their ranges.
struct SettingCase
{
    const char* name;
    void (*set)(TEvGauge&, int);
    int (*get)(const TEvGauge&);
    // For a refused value, expected is the setting's default.
    int value, expected;
};

void PrintTo(const SettingCase& c, std::ostream* out)
{
    *out << c.name << " " << c.value;
}

class GaugeSettings : public GaugeTest, public testing::WithParamInterface<SettingCase>
{
};

// A refused value leaves the setting as it was instead of going to the nearest limit: 101 boxes
// keep the default 20, not 100.
TEST_P(GaugeSettings, IgnoreValuesOutOfRange)
{
    TEvGauge gauge;
    GetParam().set(gauge, GetParam().value);
    EXPECT_EQ(GetParam().get(gauge), GetParam().expected);
}

// Captureless lambdas convert to the function pointers of SettingCase and let one test body serve
// three settings.
constexpr auto setBoxNumber = [](TEvGauge& g, int v) { g.setBoxNumber(v); };
constexpr auto getBoxNumber = [](const TEvGauge& g) { return g.BoxNumber(); };
constexpr auto setBoxSpace = [](TEvGauge& g, int v) { g.setBoxSpace(v); };
constexpr auto getBoxSpace = [](const TEvGauge& g) { return g.BoxSpace(); };
constexpr auto setMargin = [](TEvGauge& g, int v) { g.setMargin(v); };
constexpr auto getMargin = [](const TEvGauge& g) { return g.Margin(); };

// Each range is tried at both limits and just beyond them: 2 to 100 boxes, a space of 1 to 10 and
// a margin of 0 to 9. For the margin no row goes below 0.
INSTANTIATE_TEST_SUITE_P(
    Ranges, GaugeSettings,
    testing::Values(SettingCase{"BoxNumber", setBoxNumber, getBoxNumber, 1, 20},
                    SettingCase{"BoxNumber", setBoxNumber, getBoxNumber, 2, 2},
                    SettingCase{"BoxNumber", setBoxNumber, getBoxNumber, 100, 100},
                    SettingCase{"BoxNumber", setBoxNumber, getBoxNumber, 101, 20},
                    SettingCase{"BoxSpace", setBoxSpace, getBoxSpace, 0, 1},
                    SettingCase{"BoxSpace", setBoxSpace, getBoxSpace, 10, 10},
                    SettingCase{"BoxSpace", setBoxSpace, getBoxSpace, 11, 1},
                    SettingCase{"Margin", setMargin, getMargin, 0, 0},
                    SettingCase{"Margin", setMargin, getMargin, 9, 9},
                    SettingCase{"Margin", setMargin, getMargin, 10, 1}));

// At half the range the bar covers the left half of the 196-pixel inner area (inset 2).
TEST_F(GaugeTest, BarAtHalfFillsTheLeftHalf)
{
    TEvGauge gauge;
    gauge.setGaugeStyle(TEvGaugeStyle::gsBar);
    gauge.setProgress(50);
    const QImage image = gauge.grab().toImage();
    ASSERT_EQ(image.width(), 200);

    int filled = 0;
    for (int x = 0; x < image.width(); ++x)
        filled += image.pixelColor(x, 9) == kNavy ? 1 : 0;
    // Half of 196 is 98 pixels, from x = 2 to x = 99; the pixel at 100 is the first of the empty
    // ground.
    EXPECT_EQ(filled, 98);
    EXPECT_EQ(image.pixelColor(2, 9), kNavy);
    EXPECT_EQ(image.pixelColor(99, 9), kNavy);
    EXPECT_EQ(image.pixelColor(100, 9), gauge.palette().color(QPalette::Window));
}

// Default boxes: 20 boxes 9 pixels wide with 1-pixel gaps; auto-size makes the gauge 203 wide.
TEST_F(GaugeTest, BoxesAtHalfFillTenOfTwenty)
{
    TEvGauge gauge;
    gauge.setProgress(50);
    gauge.show();
    // 20 boxes of 9 pixels and 19 gaps of 1 make 199, and the inset of 2 on both sides makes 203.
    ASSERT_EQ(gauge.width(), 203);
    const QImage image = gauge.grab().toImage();
    ASSERT_EQ(image.width(), 203);

    for (int box = 0; box < 20; ++box) {
        // Boxes start every 10 pixels from x = 2, and 4 more is the middle of 9. Box 3 starts at
        // 32 and has its centre at 36; 5 further, at 41, lies its gap. After the last box that
        // pixel is already the right inset.
        const int centre = 2 + box * 10 + 4;
        EXPECT_EQ(image.pixelColor(centre, 9) == kNavy, box < 10) << "box " << box;
        EXPECT_NE(image.pixelColor(centre + 5, 9), kNavy) << "gap after box " << box;
    }
}

// The percentage reads where it stands: in the box colour on the empty ground, in the font's
// white on the bar.
struct PercentCase
{
    int progress;
    // Tells which ground lies under the middle of the gauge, where the text is drawn.
    bool onTheBar;
};

void PrintTo(const PercentCase& c, std::ostream* out)
{
    *out << c.progress << "%";
}

class GaugePercent : public testing::TestWithParam<PercentCase>
{
};

TEST_P(GaugePercent, ReadsOnWhatLiesUnderIt)
{
    TEvGauge gauge;
    gauge.setGaugeStyle(TEvGaugeStyle::gsBar);
    gauge.setShowPercent(true);
    gauge.resize(400, 20);
    gauge.setProgress(GetParam().progress);
    const QImage image = gauge.grab().toImage();
    const QColor ground = GetParam().onTheBar ? kNavy : gauge.palette().color(QPalette::Window);
    // The text sits in the middle; its strongest pixel against the ground shows how it reads.
    int contrast = 0;
    // The window is 40 pixels around the centre of 400 and leaves out the rows near the frame. The
    // text need not fill it, since one strong pixel is enough.
    for (int x = 180; x < 220; ++x)
        for (int y = 3; y < 17; ++y)
            contrast = std::max(contrast,
                                std::abs(image.pixelColor(x, y).lightness() - ground.lightness()));
    // Lightness runs from 0 to 255. Text painted in the colour of its ground would give a contrast
    // near 0.
    EXPECT_GT(contrast, 100) << GetParam().progress << "%";
}

// At 21% the bar covers about 84 of the 400 pixels and ends well before the text, so the ground
// there is still the empty one.
INSTANTIATE_TEST_SUITE_P(Progress, GaugePercent,
                         testing::Values(PercentCase{0, false}, PercentCase{21, false},
                                         PercentCase{100, true}));

} // namespace
