#include "components/EGrad.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <ostream>

namespace {

class GradientTest : public testing::Test
{
protected:
};

// A 100 x 100 panel, blue to black unless a row says otherwise. The line at the start edge uses
// step 1 of 254; the far edge shows the second-to-last line (step 251), since the last line lies
// just outside the panel. The begin colour's first steps from blue: 254, 251; the end's: 4, 1.
struct EdgeCase
{
    const char* name;
    TEvFillDirection direction;
    QColor begin, end;
    QPoint first, last;
    QColor firstColour, lastColour;
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class GradientEdges : public GradientTest, public testing::WithParamInterface<EdgeCase>
{
};

TEST_P(GradientEdges, PaintBeginColourFirstAndEndColourLast)
{
    TEvGradient panel;
    panel.setDirection(GetParam().direction);
    panel.setBeginColor(GetParam().begin);
    panel.setEndColor(GetParam().end);
    const QImage image = panel.grab().toImage();
    ASSERT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(image.pixelColor(GetParam().first), GetParam().firstColour);
    EXPECT_EQ(image.pixelColor(GetParam().last), GetParam().lastColour);
}

const QColor kBlue(0, 0, 255), kBlack(0, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Directions, GradientEdges,
    testing::Values(EdgeCase{"top to bottom",
                             TEvFillDirection::fdTopToBottom,
                             kBlue,
                             kBlack,
                             {50, 0},
                             {50, 99},
                             QColor(0, 0, 254),
                             QColor(0, 0, 4)},
                    EdgeCase{"bottom to top",
                             TEvFillDirection::fdBottomToTop,
                             kBlue,
                             kBlack,
                             {50, 99},
                             {50, 0},
                             QColor(0, 0, 251),
                             QColor(0, 0, 1)},
                    EdgeCase{"left to right",
                             TEvFillDirection::fdLeftToRight,
                             kBlue,
                             kBlack,
                             {0, 50},
                             {99, 50},
                             QColor(0, 0, 254),
                             QColor(0, 0, 4)},
                    EdgeCase{"right to left",
                             TEvFillDirection::fdRightToLeft,
                             kBlue,
                             kBlack,
                             {99, 50},
                             {0, 50},
                             QColor(0, 0, 251),
                             QColor(0, 0, 1)},
                    // Each channel on its own: red falls 255 -> 0, green rises 0 -> 255, blue
                    // stays; step 1 rounds 254.0/1.0, step 251 rounds 4.0/251.0.
                    EdgeCase{"all channels",
                             TEvFillDirection::fdTopToBottom,
                             QColor(255, 0, 60),
                             QColor(0, 255, 60),
                             {50, 0},
                             {50, 99},
                             QColor(254, 1, 60),
                             QColor(4, 251, 60)}));

// A panel without height paints nothing, and neither does an area without width left to right.
TEST_F(GradientTest, EmptyExtentPaintsNothing)
{
    TEvGradient panel;
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        panel.paintGradient(painter, QSize(10, 0));
        panel.setDirection(TEvFillDirection::fdLeftToRight);
        panel.paintGradient(painter, QSize(0, 10));
        panel.paintGradient(painter, QSize(-3, 10));
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;

    panel.resize(100, 0);
    panel.show();
    EXPECT_TRUE(panel.grab().isNull());
}

} // namespace
