#include "platform/ui/OrdemDeLeitura.h"

#include "platform/ui/MarcaDoFoco.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace ui {

namespace {

// Tab gives the focus to the control itself, not to a proxy of it.
bool ehParada(const QWidget& w)
{
    return (w.focusPolicy() & Qt::TabFocus) && !w.focusProxy();
}

class Leitura
{
public:
    void visita(QWidget& w)
    {
        if (vistos_.contains(&w))
            return;
        vistos_.insert(&w);
        if (ehParada(w))
            ordem.push_back(&w);
        if (auto* abas = qobject_cast<QTabWidget*>(&w))
            visitaAbas(*abas);
        else if (QLayout* layout = w.layout())
            visitaLayout(*layout);
        // What no layout places (a scroll area's content, a compound control's parts) comes
        // after, in the order it was made; another window is no part of this one.
        for (QObject* filho : w.children())
            if (auto* widget = qobject_cast<QWidget*>(filho); widget && !widget->isWindow())
                visita(*widget);
    }

    std::vector<QWidget*> ordem;

private:
    void visitaAbas(QTabWidget& abas)
    {
        const bool barraAntes =
            abas.tabPosition() == QTabWidget::North || abas.tabPosition() == QTabWidget::West;
        if (barraAntes)
            visita(*abas.tabBar());
        for (int i = 0; i < abas.count(); ++i)
            visita(*abas.widget(i));
        if (!barraAntes)
            visita(*abas.tabBar());
    }

    void visitaLayout(QLayout& layout)
    {
        // The items by row and column where the layout has them, else in their own order.
        struct Item
        {
            int linha;
            int coluna;
            int indice;
            QLayoutItem* item;
        };
        std::vector<Item> itens;
        for (int i = 0; i < layout.count(); ++i) {
            Item item{0, 0, i, layout.itemAt(i)};
            if (auto* grade = qobject_cast<QGridLayout*>(&layout)) {
                int linhas = 0;
                int colunas = 0;
                grade->getItemPosition(i, &item.linha, &item.coluna, &linhas, &colunas);
            } else if (auto* formulario = qobject_cast<QFormLayout*>(&layout)) {
                QFormLayout::ItemRole papel = QFormLayout::LabelRole;
                formulario->getItemPosition(i, &item.linha, &papel);
                item.coluna = static_cast<int>(papel);
            }
            itens.push_back(item);
        }
        std::stable_sort(itens.begin(), itens.end(), [](const Item& a, const Item& b) {
            return std::tie(a.linha, a.coluna, a.indice) < std::tie(b.linha, b.coluna, b.indice);
        });
        if (auto* caixa = qobject_cast<QBoxLayout*>(&layout);
            caixa && (caixa->direction() == QBoxLayout::RightToLeft ||
                      caixa->direction() == QBoxLayout::BottomToTop))
            std::reverse(itens.begin(), itens.end());
        for (const Item& item : itens) {
            if (!item.item)
                continue;
            if (QWidget* widget = item.item->widget())
                visita(*widget);
            else if (QLayout* interno = item.item->layout())
                visitaLayout(*interno);
        }
    }

    QSet<QWidget*> vistos_;
};

} // namespace

std::vector<QWidget*> ordemDeLeitura(QWidget& janela)
{
    Leitura leitura;
    leitura.visita(janela);
    return leitura.ordem;
}

void ordenaTabPelaLeitura(QWidget& janela)
{
    // Tab that reaches a tab widget where it was made would go on to its bar out of the order:
    // the bar stands in the order itself, and the tab widget takes no focus of its own.
    for (QTabWidget* abas : janela.findChildren<QTabWidget*>()) {
        abas->setFocusProxy(nullptr);
        abas->setFocusPolicy(Qt::NoFocus);
    }
    const std::vector<QWidget*> ordem = ordemDeLeitura(janela);
    for (size_t i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
    marcaOFocoDasVistas(janela);
}

} // namespace ui
