#pragma once

#include <QTableView>

// A grid that lists records: read-only, the whole current row selected and one row at a time, no
// row header, the last column stretched over the width left. Tab and Shift+Tab leave it for the
// next control while the arrows move inside it. A cell or a heading cut by its column shows its
// text whole in its tooltip; a tooltip the model gives for a cell shows as it is.
class GradeLista : public QTableView
{
public:
    GradeLista(QWidget* parent, const QString& nome);

    // The tooltip of the cell: the model's own, else its text where the column cuts it.
    QString dicaDe(const QModelIndex& index) const;
    // The tooltip of the heading of a logical column: its text where the column cuts it.
    QString dicaDoTitulo(int coluna) const;

protected:
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int larguraVisivel(const QRect& area, const QWidget& onde) const;
};
