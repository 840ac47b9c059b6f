#pragma once

#include <QTableView>

#include <functional>

class QAbstractItemView;

// The look of a list of records, a grid's or a list view's: read-only, the whole current row
// selected and one row at a time, no tree marks; Tab and Shift+Tab leave it for the next control
// while the arrows move inside it.
void comoGrade(QAbstractItemView& lista);

// A grid that lists records (comoGrade), with no row header and the last column stretched over the
// width left. A cell or a heading cut by its column shows its text whole in its tooltip; a tooltip
// the model gives for a cell shows as it is. Enter (or the keypad's) chooses the current row and F2
// looks a code up for it where the screen says what they do; otherwise they go on as other keys.
class GradeLista : public QTableView
{
public:
    GradeLista(QWidget* parent, const QString& nome);

    void setAoEnter(std::function<void()> escolhe) { aoEnter_ = std::move(escolhe); }
    void setAoF2(std::function<void()> localiza) { aoF2_ = std::move(localiza); }

    // The tooltip of the cell: the model's own, else its text where the column cuts it.
    QString dicaDe(const QModelIndex& index) const;
    // The tooltip of the heading of a logical column: its text where the column cuts it.
    QString dicaDoTitulo(int coluna) const;

protected:
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int larguraVisivel(const QRect& area, const QWidget& onde) const;

    std::function<void()> aoEnter_;
    std::function<void()> aoF2_;
};
