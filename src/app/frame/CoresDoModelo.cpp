#include "app/frame/CoresDoModelo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBrush>

void CoresDoModelo::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    QStyleOptionViewItem celula(option);
    initStyleOption(&celula, index);
    const QVariant fundo = index.data(Qt::BackgroundRole);
    if (fundo.canConvert<QBrush>()) {
        const QBrush pincel = fundo.value<QBrush>();
        celula.backgroundBrush = pincel;
        celula.palette.setBrush(QPalette::Highlight, pincel);
    }
    const QVariant texto = index.data(Qt::ForegroundRole);
    if (texto.canConvert<QBrush>()) {
        const QBrush pincel = texto.value<QBrush>();
        celula.palette.setBrush(QPalette::Text, pincel);
        celula.palette.setBrush(QPalette::HighlightedText, pincel);
    }
    const QWidget* widget = celula.widget;
    QStyle* estilo = widget ? widget->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &celula, painter, widget);
}

void pintaPeloModelo(QAbstractItemView& grade)
{
    grade.setItemDelegate(new CoresDoModelo(&grade));
}
