/*
 * Picks a cell's tone from its row and state, then turns that tone into the value a model returns
 * for a display role.
 */
#include "app/frame/CoresDasLinhas.h"

#include <QAbstractItemView>
#include <QFont>
#include <QItemSelectionModel>

CoresDasLinhas coresDasFontes(const MarcaDaLinha& marca)
{
    return {kPesquisaImpar, kPesquisaPar, marca.fundo, kFonteAtual, marca.texto};
}

bool naLinhaAtual(const QAbstractItemView& grade, const QModelIndex& index)
{
    // A view without a model has no selection model yet. The row counts only when all of it is
    // selected, not just one cell.
    return grade.selectionModel() && grade.selectionModel()->isRowSelected(index.row(), {});
}

TomDaCelula tomDaCelula(int linha, bool marcada, bool atual)
{
    if (atual)
        return TomDaCelula::Atual;
    if (marcada)
        return TomDaCelula::Marcada;
    // Row 0 is the first row shown, so an even index takes the odd tone.
    return linha % 2 == 0 ? TomDaCelula::Impar : TomDaCelula::Par;
}

QVariant corDaCelula(const CoresDasLinhas& cores, TomDaCelula tom, bool negrito, int role)
{
    switch (role) {
    case Qt::BackgroundRole:
        switch (tom) {
        case TomDaCelula::Impar:
            return cores.impar;
        case TomDaCelula::Par:
            return cores.par;
        case TomDaCelula::Marcada:
            return cores.marcada;
        case TomDaCelula::Atual:
            return cores.atual;
        }
        break;
    case Qt::ForegroundRole:
        // Once a marked row becomes current its tone is Atual, so a white mark text turns black
        // there.
        return tom == TomDaCelula::Marcada ? cores.textoMarcado : QColor(Qt::black);
    case Qt::FontRole:
        if (negrito) {
            QFont fonte;
            fonte.setBold(true);
            return fonte;
        }
        break;
    default:
        break;
    }
    return {};
}
