#pragma once

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

// The tooltip a user gets where the mouse rests on a widget, empty when none shows: a tip hidden
// stays a while with its text, so a mark shown before tells that none came.
inline QString dicaEm(QWidget& onde, QPoint ponto)
{
    const QString marca = QStringLiteral("<nenhuma>");
    QToolTip::showText(onde.mapToGlobal(ponto), marca, &onde);
    QHelpEvent ajuda(QEvent::ToolTip, ponto, onde.mapToGlobal(ponto));
    QCoreApplication::sendEvent(&onde, &ajuda);
    const QString texto = QToolTip::text();
    QToolTip::hideText();
    return texto == marca ? QString() : texto;
}

// The tooltip of a grid's cell.
inline QString dicaDaCelula(QAbstractItemView& grade, const QModelIndex& celula)
{
    return dicaEm(*grade.viewport(), grade.visualRect(celula).center());
}

// The tooltip of the heading of a grid's logical column.
inline QString dicaDoTitulo(QHeaderView& cabecalho, int coluna)
{
    return dicaEm(*cabecalho.viewport(), QPoint(cabecalho.sectionViewportPosition(coluna) +
                                                    cabecalho.sectionSize(coluna) / 2,
                                                cabecalho.height() / 2));
}
