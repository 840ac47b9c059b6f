/*
 * Looks up a field's column by name and sizes a grid's columns from the texts its model holds.
 */
#include "app/frame/ColunasGrade.h"

#include "platform/dataset/DataSet.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

int colunaDoCampo(const ds::DataSet& dados, const QString& nome)
{
    for (int c = 0; c < dados.fieldCount(); ++c)
        if (dados.field(c).name().compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void ajustaColunas(QTableView& grade, int maximo)
{
    const QAbstractItemModel* modelo = grade.model();
    if (!modelo)
        return;
    grade.setWordWrap(false);
    grade.setTextElideMode(Qt::ElideRight);
    QHeaderView& cabecalho = *grade.horizontalHeader();
    QFont negrito = grade.font();
    negrito.setBold(true);
    const QFontMetrics medida(negrito);
    // The cell's own margins on both sides, with a little room to spare.
    const int margem =
        2 * (grade.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grade) + 1) + 6;
    int ultima = -1;
    // Walks back from the rightmost visual position, because a moved or hidden column makes the
    // last logical index differ from the last one seen. That column is skipped below while the
    // header stretches it.
    for (int v = cabecalho.count() - 1; v >= 0 && ultima < 0; --v)
        if (!cabecalho.isSectionHidden(cabecalho.logicalIndex(v)))
            ultima = cabecalho.logicalIndex(v);
    for (int c = 0; c < modelo->columnCount(); ++c) {
        if (grade.isColumnHidden(c) || (c == ultima && cabecalho.stretchLastSection()))
            continue;
        int texto = 0;
        for (int r = 0; r < modelo->rowCount(); ++r)
            texto = std::max(texto, medida.horizontalAdvance(
                                        modelo->index(r, c).data(Qt::DisplayRole).toString()));
        const int titulo = cabecalho.sectionSizeHint(c);
        // The limit binds the cells but not the heading: with maximo 360, cells needing 500 under
        // a heading of 80 give 360, while a heading of 400 gives 400.
        cabecalho.resizeSection(c, std::max(titulo, std::min(texto + margem, maximo)));
    }
}
