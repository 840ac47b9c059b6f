// The preview's page box: it shows the page in view whichever way the reader got there, and
// every move starts from that page; its bar on a small screen.

#include "platform/report/Visualizacao.h"

#include "support/FocoVisivel.h"
#include "support/OrdemDeLeitura.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Plain rows, enough for five pages.
rpt::Relatorio relatorioDeCincoPaginas()
{
    rpt::Relatorio r;
    r.nome = QStringLiteral("RelPaginas");
    r.titulo = QStringLiteral("Páginas");
    r.colunas = {{QStringLiteral("Código"), QStringLiteral("CODIGO"), 30},
                 {QStringLiteral("Valor"), QStringLiteral("VALOR"), 30, true}};
    r.dados.campos = {QStringLiteral("CODIGO"), QStringLiteral("VALOR")};
    for (int i = 0; i < 400; ++i)
        r.dados.linhas.push_back({QStringLiteral("C%1").arg(i), i});
    return r;
}

struct Passo
{
    const char* nome;
    std::function<void(rpt::JanelaVisualizacao&)> faz;
    int pagina; // the page in view and in the box afterwards
};

QScrollBar* rolagem(rpt::JanelaVisualizacao& previa)
{
    auto* vista = previa.vista->findChild<QGraphicsView*>();
    return vista ? vista->verticalScrollBar() : nullptr;
}

void clica(rpt::JanelaVisualizacao& previa, QAction* acao)
{
    QTest::mouseClick(previa.barra->widgetForAction(acao), Qt::LeftButton);
}

void digita(rpt::JanelaVisualizacao& previa, const QString& pagina)
{
    previa.edPagina->setFocus();
    previa.edPagina->selectAll();
    QTest::keyClicks(previa.edPagina, pagina);
    QTest::keyClick(previa.edPagina, Qt::Key_Return);
}

// Every control of the preview a user can reach now: shown, enabled, taking Tab itself.
std::vector<QWidget*> alcancaveis(QWidget& janela)
{
    std::vector<QWidget*> controles;
    for (QWidget* w : janela.findChildren<QWidget*>())
        if (w->window() == &janela && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            w->isVisible() && w->isEnabled())
            controles.push_back(w);
    return controles;
}

// Tab goes round the preview from its page, which shows the focus, over every button of the bar,
// the page box and "Fechar", in the order they stand, and back to the page; Enter presses the
// button it is on.
TEST(Visualizacao, TabReachesEveryButtonInTheOrderTheyStand)
{
    const rpt::Relatorio r = relatorioDeCincoPaginas();
    rpt::JanelaVisualizacao previa(r, {});
    previa.resize(1366 * 9 / 10, 768 * 9 / 10);
    previa.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&previa));
    QWidget* inicio = QApplication::focusWidget();
    ASSERT_NE(inicio, nullptr);
    // The page, where the preview opens with the keys, shows that it has them.
    ASSERT_EQ(inicio, previa.vista->findChild<QGraphicsView*>());
    confereMarcaDoFoco(*inicio, *previa.edPagina);
    inicio->setFocus();
    std::vector<QWidget*> paradas{inicio};
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == inicio)
            break;
        paradas.push_back(QApplication::focusWidget());
    }
    ASSERT_EQ(QApplication::focusWidget(), inicio) << "Tab comes back to the page";
    conferePelaLeitura(paradas, alcancaveis(previa));
    for (QAction* acao : {previa.acaoImprimir, previa.acaoSalvarPdf, previa.acaoPrimeira,
                          previa.acaoAnterior, previa.acaoProxima, previa.acaoUltima}) {
        QWidget* botao = previa.barra->widgetForAction(acao);
        EXPECT_NE(std::find(paradas.begin(), paradas.end(), botao), paradas.end())
            << acao->text().toStdString();
    }
    QWidget* proxima = previa.barra->widgetForAction(previa.acaoProxima);
    for (int i = 0; i < 40 && QApplication::focusWidget() != proxima; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), proxima);
    QTest::keyClick(proxima, Qt::Key_Return);
    EXPECT_EQ(previa.edPagina->value(), 2);
    QTest::keyClick(proxima, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(previa.edPagina->value(), 3);
}

// At 1024x640, through the bar's buttons, the window's keys, the scroll bar and a page typed in
// the box: after each step the box shows the page the preview is on, and the next step moves
// from there.
TEST(Visualizacao, ThePageBoxFollowsEveryMove)
{
    const rpt::Relatorio r = relatorioDeCincoPaginas();
    rpt::JanelaVisualizacao previa(r, {});
    previa.resize(1024, 640);
    previa.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&previa));
    ASSERT_EQ(previa.vista->pageCount(), 5);
    ASSERT_TRUE(rolagem(previa));
    EXPECT_EQ(previa.edPagina->value(), 1);
    EXPECT_EQ(previa.edPagina->maximum(), 5);

    const auto tecla = [](Qt::Key k) {
        return [k](rpt::JanelaVisualizacao& p) { QTest::keyClick(&p, k, Qt::ControlModifier); };
    };
    const auto rolaPara = [](double fracao) {
        return [fracao](rpt::JanelaVisualizacao& p) {
            QScrollBar* barra = rolagem(p);
            barra->setValue(static_cast<int>(barra->maximum() * fracao));
        };
    };
    const Passo passos[] = {
        {"Próxima", [](auto& p) { clica(p, p.acaoProxima); }, 2},
        {"Próxima again", [](auto& p) { clica(p, p.acaoProxima); }, 3},
        {"Anterior", [](auto& p) { clica(p, p.acaoAnterior); }, 2},
        {"Última", [](auto& p) { clica(p, p.acaoUltima); }, 5},
        {"Próxima on the last page", [](auto& p) { clica(p, p.acaoProxima); }, 5},
        {"Primeira", [](auto& p) { clica(p, p.acaoPrimeira); }, 1},
        {"Anterior on the first page", [](auto& p) { clica(p, p.acaoAnterior); }, 1},
        {"Ctrl+End", tecla(Qt::Key_End), 5},
        {"Ctrl+Home", tecla(Qt::Key_Home), 1},
        {"Ctrl+PageDown", tecla(Qt::Key_PageDown), 2},
        {"scrolled to the end", rolaPara(1.0), 5},
        {"scrolled to the top", rolaPara(0.0), 1},
        {"scrolled to the middle", rolaPara(0.5), 3},
        {"Próxima after scrolling", [](auto& p) { clica(p, p.acaoProxima); }, 4},
        {"page 2 typed", [](auto& p) { digita(p, QStringLiteral("2")); }, 2},
        {"Próxima after typing", [](auto& p) { clica(p, p.acaoProxima); }, 3},
        {"Ctrl+PageDown in the box",
         [](auto& p) { QTest::keyClick(p.edPagina, Qt::Key_PageDown, Qt::ControlModifier); }, 4},
        {"page 9 typed", [](auto& p) { digita(p, QStringLiteral("9")); }, 4},
    };
    for (const Passo& passo : passos) {
        SCOPED_TRACE(passo.nome);
        passo.faz(previa);
        QApplication::processEvents();
        EXPECT_EQ(previa.vista->currentPage(), passo.pagina);
        EXPECT_EQ(previa.edPagina->value(), passo.pagina);
        EXPECT_EQ(previa.edPagina->text(), QString::number(passo.pagina));
    }
}

// As soon as the preview is up, before any click, PgDn, PgUp, Home and End page through it
// from wherever the focus is, as Ctrl with them does; the page view has the focus; in the page
// box Home and End stay the box's own.
TEST(Visualizacao, ThePageKeysWorkAsSoonAsItOpens)
{
    const rpt::Relatorio r = relatorioDeCincoPaginas();
    rpt::JanelaVisualizacao previa(r, {});
    previa.resize(1024 * 9 / 10, 640 * 9 / 10);
    previa.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&previa));
    ASSERT_EQ(previa.vista->pageCount(), 5);
    QWidget* foco = QApplication::focusWidget();
    ASSERT_TRUE(foco);
    EXPECT_EQ(foco, previa.vista->findChild<QGraphicsView*>());
    EXPECT_TRUE(foco->isVisible());

    const struct
    {
        const char* nome;
        Qt::Key tecla;
        int pagina;
    } passos[] = {
        {"PgDn", Qt::Key_PageDown, 2},
        {"PgDn again", Qt::Key_PageDown, 3},
        {"PgUp", Qt::Key_PageUp, 2},
        {"End", Qt::Key_End, 5},
        {"PgDn on the last", Qt::Key_PageDown, 5},
        {"Home", Qt::Key_Home, 1},
        {"PgUp on the first", Qt::Key_PageUp, 1},
    };
    for (const auto& passo : passos) {
        SCOPED_TRACE(passo.nome);
        QTest::keyClick(QApplication::focusWidget(), passo.tecla);
        QApplication::processEvents();
        EXPECT_EQ(previa.vista->currentPage(), passo.pagina);
        EXPECT_EQ(previa.edPagina->value(), passo.pagina);
    }

    // Typing a page: End moves the box's cursor, the page stays.
    previa.edPagina->setFocus();
    QTest::keyClick(previa.edPagina, Qt::Key_Home);
    QTest::keyClick(previa.edPagina, Qt::Key_End);
    QApplication::processEvents();
    EXPECT_EQ(previa.vista->currentPage(), 1);
    // From a button of the bar, the keys still page.
    QToolButton* proxima =
        qobject_cast<QToolButton*>(previa.barra->widgetForAction(previa.acaoProxima));
    ASSERT_TRUE(proxima);
    proxima->setFocus();
    QTest::keyClick(proxima, Qt::Key_End);
    QApplication::processEvents();
    EXPECT_EQ(previa.vista->currentPage(), 5);
}

// The window's button that shows `acao` on the screen; none when it is hidden or folded away.
QToolButton* botaoVisivel(rpt::JanelaVisualizacao& previa, QAction* acao)
{
    for (QToolButton* b : previa.findChildren<QToolButton*>())
        if (b->defaultAction() == acao && b->isVisible() &&
            previa.rect().contains(QRect(b->mapTo(&previa, QPoint(0, 0)), b->size())))
            return b;
    return nullptr;
}

// On a 1024x640 screen (the preview takes nine tenths of it), and in a window narrower still,
// "Fechar" is in sight, not in the bar's overflow menu nor over another button, and closes the
// preview from the mouse and from the keyboard; every other action has its key.
TEST(Visualizacao, FecharStaysInSightOnASmallScreen)
{
    struct Caso
    {
        const char* nome;
        QSize tamanho;
        bool teclado;
    };
    const Caso casos[] = {
        {"1024x640, mouse", {1024 * 9 / 10, 640 * 9 / 10}, false},
        {"640x480, mouse", {640, 480}, false},
        {"1024x640, keyboard", {1024 * 9 / 10, 640 * 9 / 10}, true},
    };
    const rpt::Relatorio r = relatorioDeCincoPaginas();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        rpt::JanelaVisualizacao previa(r, {});
        previa.resize(caso.tamanho);
        previa.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&previa));
        for (QAction* acao : previa.actions()) {
            if (acao != previa.acaoFechar) {
                EXPECT_FALSE(acao->shortcut().isEmpty()) << acao->text().toStdString();
            }
        }
        QToolButton* fechar = botaoVisivel(previa, previa.acaoFechar);
        ASSERT_TRUE(fechar);
        // It has a place of its own: no other button in sight is drawn under or over it.
        const QRect lugar(fechar->mapTo(&previa, QPoint(0, 0)), fechar->size());
        for (const QAbstractButton* outro : previa.findChildren<QAbstractButton*>()) {
            if (outro != fechar && outro->isVisible()) {
                EXPECT_FALSE(
                    lugar.intersects(QRect(outro->mapTo(&previa, QPoint(0, 0)), outro->size())))
                    << outro->text().toStdString();
            }
        }
        if (caso.teclado) {
            for (int i = 0; i < 20 && QApplication::focusWidget() != fechar; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), fechar);
            QTest::keyClick(fechar, Qt::Key_Space);
        } else {
            QTest::mouseClick(fechar, Qt::LeftButton);
        }
        EXPECT_FALSE(previa.isVisible());
        EXPECT_EQ(previa.result(), QDialog::Rejected);
    }
}

} // namespace
