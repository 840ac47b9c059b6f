#pragma once

#include <QStyledItemDelegate>

class QAbstractItemModel;
class QAbstractItemView;
class QAbstractProxyModel;

// Paints each cell in the background, text colour and font its model gives, also on the
// selected row, where the style would otherwise paint its own highlight over them: for the grids
// whose model colours the current row itself. A cell the model gives a background but no text
// colour keeps the normal text colour when selected.
class CoresDoModelo : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The grid paints its cells through a CoresDoModelo of its own.
void pintaPeloModelo(QAbstractItemView& grade);

// The grid shows `origem` through `cores`, the proxy that gives its cells their colours, painted
// as given (pintaPeloModelo) rather than under the style's highlight. The grid owns the proxy.
void mostraPelasCores(QAbstractItemView& grade, QAbstractProxyModel& cores,
                      QAbstractItemModel& origem);
