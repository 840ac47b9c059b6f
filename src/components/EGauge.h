#pragma once

#include <QImage>
#include <QWidget>

enum class TEvGaugeBevel { bvLowered, bvNone, bvRaised };
enum class TEvGaugeStyle { gsBoxes, gsBar, gsImage };

// A framed strip that fills from the left as Progress grows from MinValue to MaxValue: separate
// boxes, one bar, or the left part of a picture, optionally with the percentage in its middle.
// The strip's colour is the palette's Window role and the percentage is written in its
// WindowText role with the widget's font.
class TEvGauge : public QWidget
{
    Q_OBJECT

public:
    // Kept inside the class: the gauge only needs "no frame" and "single frame".
    enum class TBorderStyle { bsNone, bsSingle };

    explicit TEvGauge(QWidget* parent = nullptr);

    // Every setter except setImage ignores the value already held.
    bool AutoSize() const { return FAutoSize; }
    void setAutoSize(bool value);
    TEvGaugeBevel BevelStyle() const { return FBevelStyle; }
    void setBevelStyle(TEvGaugeBevel value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void setBorderStyle(TBorderStyle value);
    QColor BoxColor() const { return FBoxColor; }
    void setBoxColor(const QColor& value);
    int BoxNumber() const { return FBoxNumber; }
    void setBoxNumber(int value); // 2 .. 100; without AutoSize refitted to the width
    int BoxSpace() const { return FBoxSpace; }
    void setBoxSpace(int value); // 1 .. 10
    TEvGaugeStyle GaugeStyle() const { return FGaugeStyle; }
    void setGaugeStyle(TEvGaugeStyle value);
    const QImage& Image() const { return FImage; }
    void setImage(const QImage& value);
    int Margin() const { return FMargin; }
    void setMargin(int value); // 0 .. 9
    int MaxValue() const { return FMaxValue; }
    void setMaxValue(int value); // only above MinValue
    int MinValue() const { return FMinValue; }
    void setMinValue(int value); // only below MaxValue
    int Progress() const { return FProgress; }
    void setProgress(int value); // clamped into MinValue .. MaxValue
    bool ShowPercent() const { return FShowPercent; }
    void setShowPercent(bool value);

    // Both repaint at once, so that progress shows while a long run keeps the event loop busy.
    void Add(int Value);
    void Initialize(int Min, int Max);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int inset() const;
    int boxWidth() const;
    QRect innerRect() const;
    double fraction() const;
    void applyAutoSize();
    void refresh(); // auto-size when on, then repaint
    void paintFrame(QPainter& painter) const;
    void paintInner(QPainter& painter) const;

    bool FAutoSize = true;
    TEvGaugeBevel FBevelStyle = TEvGaugeBevel::bvLowered;
    TBorderStyle FBorderStyle = TBorderStyle::bsNone;
    QColor FBoxColor{0, 0, 128};
    int FBoxNumber = 20;
    int FBoxSpace = 1;
    TEvGaugeStyle FGaugeStyle = TEvGaugeStyle::gsBoxes;
    QImage FImage;
    int FMargin = 1;
    int FMaxValue = 100;
    int FMinValue = 0;
    int FProgress = 20;
    bool FShowPercent = false;
};
