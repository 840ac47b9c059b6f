/*
 * Paints a strip as a filled left part and an empty rest, and keeps the widget's size matched to
 * whole boxes or to a picture. Setters store a value, then either refit the size and schedule a
 * repaint through refresh or only schedule one; a change of progress repaints immediately.
 * Painting draws the frame and then the inside, both laid out from the same inset. The minimum
 * stays strictly below the maximum, which the division behind the filled share relies on.
 */
#include "components/EGauge.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// Nearest whole number, halves to the even neighbour (the default rounding mode).
int roundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

TEvGauge::TEvGauge(QWidget* parent) : QWidget(parent)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    resize(200, 18);
}

void TEvGauge::setAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    if (FAutoSize)
        applyAutoSize();
}

void TEvGauge::setBevelStyle(TEvGaugeBevel value)
{
    if (value == FBevelStyle)
        return;
    FBevelStyle = value;
    refresh();
}

void TEvGauge::setBorderStyle(TBorderStyle value)
{
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    refresh();
}

void TEvGauge::setBoxColor(const QColor& value)
{
    if (value == FBoxColor)
        return;
    FBoxColor = value;
    update();
}

void TEvGauge::setBoxNumber(int value)
{
    if (value == FBoxNumber || value < 2 || value > 100)
        return;
    FBoxNumber = value;
    if (FAutoSize) {
        applyAutoSize();
    } else {
        // As many boxes of the new width as the strip holds, a partly visible last one included.
        const double fit = double(width() - 2 * inset()) / (boxWidth() + FBoxSpace);
        // With a width of 200, an inset of 2 and a spacing of 1, asking for 30 boxes gives a box
        // width of 6, and 196 / 7 = 28 boxes are kept.
        int count = static_cast<int>(fit);
        if (fit != count)
            ++count;
        // A strip narrower than its frame gives 0 or a negative count; boxWidth divides by this
        // number, so it may not fall below 1.
        FBoxNumber = std::clamp(count, 1, 255);
    }
    update();
}

void TEvGauge::setBoxSpace(int value)
{
    if (value == FBoxSpace || value < 1 || value > 10)
        return;
    FBoxSpace = value;
    refresh();
}

void TEvGauge::setGaugeStyle(TEvGaugeStyle value)
{
    if (value == FGaugeStyle)
        return;
    FGaugeStyle = value;
    refresh();
}

void TEvGauge::setImage(const QImage& value)
{
    FImage = value;
    refresh();
}

void TEvGauge::setMargin(int value)
{
    if (value == FMargin || value < 0 || value > 9)
        return;
    FMargin = value;
    refresh();
}

void TEvGauge::setMaxValue(int value)
{
    if (value == FMaxValue || value <= FMinValue)
        return;
    FMaxValue = value;
    update();
}

void TEvGauge::setMinValue(int value)
{
    if (value == FMinValue || value >= FMaxValue)
        return;
    FMinValue = value;
    update();
}

void TEvGauge::setProgress(int value)
{
    value = std::clamp(value, FMinValue, FMaxValue);
    if (value == FProgress)
        return;
    FProgress = value;
    repaint(innerRect());
}

void TEvGauge::setShowPercent(bool value)
{
    if (value == FShowPercent)
        return;
    FShowPercent = value;
    update();
}

void TEvGauge::Add(int Value)
{
    setProgress(FProgress + Value);
    repaint();
}

// The 0 is clamped by setProgress, so a range of 10 to 50 starts at 10.
void TEvGauge::Initialize(int Min, int Max)
{
    setMinValue(Min);
    setMaxValue(Max);
    setProgress(0);
    repaint();
}

void TEvGauge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (FAutoSize)
        applyAutoSize();
}

void TEvGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFrame(painter);
    paintInner(painter);
}

// Space taken on each side: one pixel for a bevel, one for a border, then the margin. The defaults
// give 1 + 0 + 1 = 2, and paintFrame must stay within the bevel and border pixels.
int TEvGauge::inset() const
{
    return (FBevelStyle != TEvGaugeBevel::bvNone ? 1 : 0) +
           (FBorderStyle == TBorderStyle::bsSingle ? 1 : 0) + FMargin;
}

// Rounded up so that the boxes reach the right edge; kept within a byte.
int TEvGauge::boxWidth() const
{
    // A width of 200 with the defaults leaves 200 - 4 - 19 = 177 pixels for 20 boxes, which is 8
    // with 17 over, so each box is 9 wide.
    const int room = width() - 2 * inset() - FBoxSpace * (FBoxNumber - 1);
    const int boxWidth = room / FBoxNumber + (room % FBoxNumber > 0 ? 1 : 0);
    return std::clamp(boxWidth, 0, 255);
}

QRect TEvGauge::innerRect() const
{
    const int in = inset();
    return QRect(in, in, width() - 2 * in, height() - 2 * in);
}

// Share of the range reached, measured from MinValue (the screens leave it at 0).
double TEvGauge::fraction() const
{
    return static_cast<float>(FProgress - FMinValue) / static_cast<float>(FMaxValue - FMinValue);
}

// The size found is stable: 20 boxes of 9 with 19 gaps and an inset of 2 give 203, and boxWidth at
// 203 is 9 again, so the resize event that follows changes nothing more. A bar, or a picture not
// yet set, keeps the size it has.
void TEvGauge::applyAutoSize()
{
    const int in = inset();
    if (FGaugeStyle == TEvGaugeStyle::gsBoxes)
        resize(boxWidth() * FBoxNumber + 2 * in + FBoxSpace * (FBoxNumber - 1), height());
    else if (FGaugeStyle == TEvGaugeStyle::gsImage && !FImage.isNull())
        resize(FImage.width() + 2 * in, FImage.height() + 2 * in);
}

void TEvGauge::refresh()
{
    if (FAutoSize)
        applyAutoSize();
    update();
}

void TEvGauge::paintFrame(QPainter& painter) const
{
    QRect area = rect();
    if (FBorderStyle == TBorderStyle::bsSingle) {
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        area.adjust(1, 1, -1, -1);
    }
    if (FBevelStyle == TEvGaugeBevel::bvNone || area.width() < 1 || area.height() < 1)
        return;
    QColor topLeft = palette().color(QPalette::Dark);
    QColor bottomRight = palette().color(QPalette::Light);
    if (FBevelStyle == TEvGaugeBevel::bvRaised)
        std::swap(topLeft, bottomRight);
    painter.setPen(topLeft);
    painter.drawLine(area.topLeft(), area.topRight());
    painter.drawLine(area.topLeft(), area.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
}

void TEvGauge::paintInner(QPainter& painter) const
{
    const QRect inner = innerRect();
    if (inner.isEmpty())
        return;
    painter.save();
    // Set in widget coordinates, before the origin moves to the inner corner; it cuts off boxes
    // whose rounded-up width overruns the strip.
    painter.setClipRect(inner);
    painter.translate(inner.topLeft());
    const int w = inner.width();
    const int h = inner.height();
    const double f = fraction();
    painter.fillRect(0, 0, w, h, palette().color(QPalette::Window));

    int cheio = 0; // where the fill ends
    switch (FGaugeStyle) {
    case TEvGaugeStyle::gsBoxes: {
        const int bw = boxWidth();
        // Progress 20 of 100 with 20 boxes fills 4; at a width of 9 and a gap of 1 the fill ends
        // at 4 * 10 - 1 = 39, without the gap after the last box.
        const int filled = roundEven(f * FBoxNumber);
        for (int box = 0; box < filled; ++box)
            painter.fillRect(box * (bw + FBoxSpace), 0, bw, h, FBoxColor);
        cheio = filled > 0 ? filled * (bw + FBoxSpace) - FBoxSpace : 0;
        break;
    }
    case TEvGaugeStyle::gsBar:
        cheio = roundEven(w * f);
        painter.fillRect(0, 0, cheio, h, FBoxColor);
        break;
    case TEvGaugeStyle::gsImage:
        if (!FImage.isNull()) {
            // The same share is taken of the picture and of the strip, so the picture is uncovered
            // from the left rather than squeezed into the filled part.
            const int columns = std::min(roundEven(FImage.width() * f), FImage.width());
            cheio = roundEven(w * f);
            painter.drawImage(QRect(0, 0, cheio, h), FImage, QRect(0, 0, columns, FImage.height()));
        }
        break;
    }

    if (FShowPercent) {
        const QString text = QString::number(roundEven(f * 100)) + QLatin1Char('%');
        const QFontMetrics metrics(font());
        const int x = (w - metrics.horizontalAdvance(text)) / 2;
        const int y = (h - metrics.height()) / 2;
        painter.setFont(font());
        // The font's colour reads on the fill, not on the light ground beside it: there the
        // percentage takes the fill's colour.
        const struct
        {
            QRect parte;
            QColor cor;
        } partes[] = {{QRect(0, 0, cheio, h), palette().color(QPalette::WindowText)},
                      {QRect(cheio, 0, w - cheio, h), FBoxColor}};
        // The text is drawn twice at the same spot, each time clipped to one part, so a digit
        // crossing the end of the fill changes colour within its shape. Intersecting keeps the
        // inner clip in force.
        for (const auto& p : partes) {
            painter.save();
            painter.setClipRect(p.parte, Qt::IntersectClip);
            painter.setPen(p.cor);
            painter.drawText(x, y + metrics.ascent(), text);
            painter.restore();
        }
    }
    painter.restore();
}
