/*
 * Spreads two colours over a table of opaque intermediate colours and draws a rectangle as
 * parallel lines, each taking its colour from the table. Changing either colour rebuilds the table
 * before the repaint is scheduled, while a new direction only changes how the lines are laid. The
 * constructor fills the table too, so painting can rely on it.
 */
#include "components/EGrad.h"

#include <QPainter>

#include <cmath>

namespace {

// Nearest whole number, halves to the even neighbour (the default rounding mode).
int roundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// How a direction lays its lines: along rows or columns, and from which edge.
struct FillLayout
{
    TEvFillDirection direction;
    bool vertical; // one line per row
    bool reversed; // the begin colour at the far edge
};

constexpr FillLayout kFillLayouts[] = {
    {TEvFillDirection::fdTopToBottom, true, false},
    {TEvFillDirection::fdBottomToTop, true, true},
    {TEvFillDirection::fdLeftToRight, false, false},
    {TEvFillDirection::fdRightToLeft, false, true},
};

// A direction absent from the table is drawn top to bottom.
const FillLayout& layoutOf(TEvFillDirection direction)
{
    for (const FillLayout& layout : kFillLayouts)
        if (layout.direction == direction)
            return layout;
    return kFillLayouts[0];
}

} // namespace

TEvGradient::TEvGradient(QWidget* parent) : QWidget(parent)
{
    buildPalette();
    resize(100, 100);
}

void TEvGradient::setBeginColor(const QColor& value)
{
    if (value == FBeginColor)
        return;
    FBeginColor = value;
    buildPalette();
    update();
}

void TEvGradient::setEndColor(const QColor& value)
{
    if (value == FEndColor)
        return;
    FEndColor = value;
    buildPalette();
    update();
}

void TEvGradient::setDirection(TEvFillDirection value)
{
    if (value == FDirection)
        return;
    FDirection = value;
    update();
}

void TEvGradient::buildPalette()
{
    // The divisor is 255 while i stops at 254, so the end colour is approached but not reached:
    // from blue 255 to 0 the last entry is 1.
    const auto step = [](int from, int to, int i) {
        return roundEven(from + i * (to - from) / 255.0);
    };
    for (int i = 0; i < int(FPalette.size()); ++i)
        FPalette[i] = QColor(step(FBeginColor.red(), FEndColor.red(), i),
                             step(FBeginColor.green(), FEndColor.green(), i),
                             step(FBeginColor.blue(), FEndColor.blue(), i));
}

void TEvGradient::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintGradient(painter, size());
}

void TEvGradient::paintGradient(QPainter& painter, QSize size) const
{
    const FillLayout& layout = layoutOf(FDirection);
    const int extent = layout.vertical ? size.height() : size.width();
    const int across = layout.vertical ? size.width() : size.height();
    if (extent <= 0 || across <= 0)
        return;
    painter.save();
    for (int i = 0; i <= extent; ++i) {
        const int at = layout.reversed ? extent - i : i;
        // The index runs from 1 at i = 0 to 254 at i = extent, whatever the extent, and so stays
        // inside the 255 entries. The check above keeps the divisor from being 0.
        painter.setPen(FPalette[roundEven(253.0 / extent * i + 1)]);
        if (layout.vertical)
            painter.drawLine(0, at, across, at);
        else
            painter.drawLine(at, 0, at, across);
    }
    painter.restore();
}
