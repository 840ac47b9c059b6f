/*
 * Draws item view cells so that the model's colours survive selection. The style still does the
 * drawing, but from a copy of the option whose palette has been rewritten cell by cell. A grid
 * gets this either by the delegate alone or together with a colouring proxy placed over its model.
 */
#include "app/frame/CoresDoModelo.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QBrush>

void CoresDoModelo::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    QStyleOptionViewItem celula(option);
    // Must come before the changes below, as it fills the copy from the index and would overwrite
    // the background brush.
    initStyleOption(&celula, index);
    const QVariant fundo = index.data(Qt::BackgroundRole);
    // A QColor converts to a brush as well, while the empty value of an uncoloured cell does not.
    const bool comFundo = fundo.canConvert<QBrush>();
    if (comFundo) {
        const QBrush pincel = fundo.value<QBrush>();
        celula.backgroundBrush = pincel;
        celula.palette.setBrush(QPalette::Highlight, pincel);
    }
    const QVariant texto = index.data(Qt::ForegroundRole);
    if (texto.canConvert<QBrush>()) {
        const QBrush pincel = texto.value<QBrush>();
        celula.palette.setBrush(QPalette::Text, pincel);
        celula.palette.setBrush(QPalette::HighlightedText, pincel);
    } else if (comFundo) {
        // Over the model's background the selected text keeps the normal text colour: the
        // style's highlighted one (white) is meant for its own highlight.
        for (const QPalette::ColorGroup grupo :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            celula.palette.setBrush(grupo, QPalette::HighlightedText,
                                    celula.palette.brush(grupo, QPalette::Text));
    }
    const QWidget* widget = celula.widget;
    QStyle* estilo = widget ? widget->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &celula, painter, widget);
}

void pintaPeloModelo(QAbstractItemView& grade)
{
    // The view does not own its delegate, so the grid is made its parent to free it.
    grade.setItemDelegate(new CoresDoModelo(&grade));
}

void mostraPelasCores(QAbstractItemView& grade, QAbstractProxyModel& cores,
                      QAbstractItemModel& origem)
{
    pintaPeloModelo(grade);
    cores.setParent(&grade);
    cores.setSourceModel(&origem);
    grade.setModel(&cores);
}
