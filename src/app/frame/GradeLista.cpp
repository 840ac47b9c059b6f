/*
 * Sets up read-only record lists and shows, as a tooltip, text that its column cuts. Tooltip
 * events reach the grid by two ways: those of the cells through viewportEvent, those of the
 * headings through an event filter on the header's viewport. Both compare the width the text needs
 * with the width in view and pass the result to one helper. Enter and F2 run the functions the
 * screen has set, and go to QTableView while none is set.
 */
#include "app/frame/GradeLista.h"

#include "platform/ui/Teclas.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

void comoGrade(QAbstractItemView& lista)
{
    lista.setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista.setSelectionBehavior(QAbstractItemView::SelectRows);
    lista.setSelectionMode(QAbstractItemView::SingleSelection);
    lista.setTabKeyNavigation(false);
    if (auto* arvore = qobject_cast<QTreeView*>(&lista))
        arvore->setRootIsDecorated(false);
}

GradeLista::GradeLista(QWidget* parent, const QString& nome) : QTableView(parent)
{
    setObjectName(nome);
    comoGrade(*this);
    // No row numbers; the last column takes the width left.
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // The header is a scroll area too, so the mouse's help events go to its viewport and not to
    // the header itself.
    horizontalHeader()->viewport()->installEventFilter(this);
}

int GradeLista::larguraVisivel(const QRect& area, const QWidget& onde) const
{
    // The width really in view: a cell that starts at 150 and is 100 wide, in a viewport 200 wide,
    // shows 50. One scrolled wholly out of view gives 0.
    return std::max(0, area.intersected(onde.rect()).width());
}

QString GradeLista::dicaDe(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const QString propria = index.data(Qt::ToolTipRole).toString();
    if (!propria.isEmpty())
        return propria;
    const QString texto = index.data(Qt::DisplayRole).toString();
    if (texto.isEmpty())
        return {};
    QStyleOptionViewItem opcao;
    initViewItemOption(&opcao);
    const QRect area = visualRect(index);
    opcao.rect = area;
    // The delegate's hint counts its margins and any icon besides the text. A cell that needs 120
    // where 100 shows returns its text; one that needs exactly 100 returns nothing.
    const int necessaria = itemDelegateForIndex(index)->sizeHint(opcao, index).width();
    return necessaria > larguraVisivel(area, *viewport()) ? texto : QString();
}

QString GradeLista::dicaDoTitulo(int coluna) const
{
    const QHeaderView& cabecalho = *horizontalHeader();
    // logicalIndexAt gives -1 to the right of the last heading, which ends here with no tooltip.
    if (!model() || coluna < 0 || coluna >= model()->columnCount() ||
        cabecalho.isSectionHidden(coluna))
        return {};
    const QRect area(cabecalho.sectionViewportPosition(coluna), 0, cabecalho.sectionSize(coluna),
                     cabecalho.height());
    if (cabecalho.sectionSizeHint(coluna) <= larguraVisivel(area, *cabecalho.viewport()))
        return {};
    return model()->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString();
}

namespace {

bool mostraDica(QEvent* event, const QString& texto, QWidget* onde)
{
    const auto* ajuda = static_cast<QHelpEvent*>(event);
    // An empty text takes down the tooltip still showing from the cell the mouse was on before.
    if (texto.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(ajuda->globalPos(), texto, onde);
    return true;
}

} // namespace

bool GradeLista::viewportEvent(QEvent* event)
{
    // The event ends here even without a text, so the base view never shows a tooltip of its own.
    if (event->type() == QEvent::ToolTip)
        return mostraDica(event, dicaDe(indexAt(static_cast<QHelpEvent*>(event)->pos())),
                          viewport());
    return QTableView::viewportEvent(event);
}

bool GradeLista::eventFilter(QObject* watched, QEvent* event)
{
    QHeaderView& cabecalho = *horizontalHeader();
    if (watched == cabecalho.viewport() && event->type() == QEvent::ToolTip)
        return mostraDica(
            event, dicaDoTitulo(cabecalho.logicalIndexAt(static_cast<QHelpEvent*>(event)->pos())),
            cabecalho.viewport());
    return QTableView::eventFilter(watched, event);
}

void GradeLista::keyPressEvent(QKeyEvent* event)
{
    // A copy: the screen's answer may free what the grid shows, its own setting too. Enter chooses
    // with any modifier held, as F2 looks up.
    const std::function<void()> acao = ui::ehTeclaEnter(*event)     ? aoEnter_
                                       : event->key() == Qt::Key_F2 ? aoF2_
                                                                    : std::function<void()>();
    // No function set, or another key: the base class handles it, the arrows that move the current
    // row among them.
    if (!acao) {
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
    acao();
}
