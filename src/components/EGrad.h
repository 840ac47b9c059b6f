#pragma once

#include <QColor>
#include <QWidget>

#include <array>

enum class TEvFillDirection { fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft };

// A panel painted as a linear gradient from BeginColor to EndColor in one of four directions;
// child widgets sit on top of it.
class TEvGradient : public QWidget
{
    Q_OBJECT

public:
    explicit TEvGradient(QWidget* parent = nullptr);

    // Each setter ignores the value already held.
    QColor BeginColor() const { return FBeginColor; }
    void setBeginColor(const QColor& value);
    QColor EndColor() const { return FEndColor; }
    void setEndColor(const QColor& value);
    TEvFillDirection Direction() const { return FDirection; }
    void setDirection(TEvFillDirection value);

    // Draws the gradient over an area of the given size; the widget paints itself with it.
    void paintGradient(QPainter& painter, QSize size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildPalette();

    QColor FBeginColor{0, 0, 255};
    QColor FEndColor{0, 0, 0};
    TEvFillDirection FDirection = TEvFillDirection::fdTopToBottom;
    // 255 steps from the begin colour towards the end colour; lines use entries 1 .. 254.
    std::array<QColor, 255> FPalette;
};
