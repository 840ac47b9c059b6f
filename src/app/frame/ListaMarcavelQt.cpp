/*
 * Presents a QListWidget it does not own as a check list, reading the ticks from the widget itself
 * and keeping no copy.
 */
#include "app/frame/ListaMarcavelQt.h"

#include <QListWidget>

void ListaMarcavelQt::limpa()
{
    lista_->clear();
}

void ListaMarcavelQt::adiciona(const QString& texto)
{
    auto* item = new QListWidgetItem(texto, lista_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

int ListaMarcavelQt::quantidade() const
{
    return lista_->count();
}

bool ListaMarcavelQt::marcado(int indice) const
{
    const QListWidgetItem* item = lista_->item(indice);
    // An index out of range gives a null item and counts as unticked.
    return item && item->checkState() == Qt::Checked;
}
