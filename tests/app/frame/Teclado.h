#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QWidget>
#include <QtTest/QTest>

#include "support/OrdemDeLeitura.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The window shown and active, as a user gets it: the keys go where its focus is.
inline void mostraAtiva(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    QCoreApplication::processEvents();
}

// Where the keys go in the window that holds the screen (a screen may be a child window of the
// main window).
inline QWidget* foco(QWidget& tela)
{
    return tela.window()->focusWidget();
}

// Tab (or Shift+Tab) pressed where the window's focus is; the control that has it afterwards.
inline QWidget* tab(QWidget& tela, bool paraTras = false)
{
    QWidget* atual = foco(tela);
    if (!atual)
        return nullptr;
    QTest::keyClick(atual, paraTras ? Qt::Key_Backtab : Qt::Key_Tab,
                    paraTras ? Qt::ShiftModifier : Qt::NoModifier);
    return foco(tela);
}

// Tab pressed from the window's focus until `alvo` has it; false when it never comes.
inline bool tabAte(QWidget& janela, const QWidget* alvo)
{
    for (int i = 0; i < 80 && foco(janela) != alvo; ++i)
        if (!tab(janela))
            return false;
    return foco(janela) == alvo;
}

// The two Enter keys, the main one and the keypad's, as the keyboard sends them.
struct TeclaEnter
{
    const char* nome;
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
};
inline const TeclaEnter kTeclasEnter[] = {
    {"Enter", Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
};

// Enter pressed where the window's focus is.
inline void enter(QWidget& janela, const TeclaEnter& tecla)
{
    QTest::keyClick(foco(janela), tecla.tecla, tecla.modificadores);
}

// The controls a round of Tab (or Shift+Tab) visits from the window's focus until the focus comes
// back to it; the round is cut after 80 stops, so a grid that keeps Tab to itself shows as a
// round that never comes back.
inline std::vector<QWidget*> rodadaDeTab(QWidget& janela, bool paraTras = false)
{
    std::vector<QWidget*> paradas;
    QWidget* inicio = foco(janela);
    if (!inicio)
        return paradas;
    paradas.push_back(inicio);
    for (int i = 0; i < 80; ++i) {
        QWidget* proximo = tab(janela, paraTras);
        if (!proximo || proximo == inicio)
            return paradas;
        paradas.push_back(proximo);
    }
    std::string visitadas;
    for (size_t i = 0; i < paradas.size() && i < 12; ++i)
        visitadas += ' ' + paradas[i]->objectName().toStdString() + '(' +
                     paradas[i]->metaObject()->className() + ')';
    ADD_FAILURE() << "Tab never comes back to " << inicio->objectName().toStdString() << ":"
                  << visitadas;
    return paradas;
}

// A stop the user cannot see: a hidden control, or the frameless scroll area that holds a
// window's content (or its viewport).
inline bool paradaInvisivel(const QWidget* w)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return !w->isVisible() || qobject_cast<const QScrollArea*>(w) ||
           (area && w == area->viewport() && qobject_cast<const QScrollArea*>(area));
}

// The keyboard of a window as a user goes round it: it opens with the focus on a control the user
// sees; Tab and Shift+Tab visit the same visible controls, each once, in opposite orders, each
// grid among them once (Tab leaves it); and the arrows move inside the grids.
inline void confereRodadas(QWidget& janela, std::vector<QWidget*>* paradas = nullptr)
{
    QWidget* inicio = foco(janela);
    ASSERT_NE(inicio, nullptr) << "the window opens with no focus";
    EXPECT_FALSE(paradaInvisivel(inicio)) << inicio->metaObject()->className();
    const std::vector<QWidget*> frente = rodadaDeTab(janela);
    ASSERT_EQ(foco(janela), inicio);
    std::vector<QWidget*> tras = rodadaDeTab(janela, true);
    ASSERT_FALSE(tras.empty());
    std::reverse(tras.begin() + 1, tras.end());
    EXPECT_EQ(frente, tras) << "Shift+Tab goes back the way Tab came";
    if (paradas)
        *paradas = frente;
    for (QWidget* w : frente) {
        SCOPED_TRACE(w->objectName().toStdString() + " " + w->metaObject()->className());
        EXPECT_FALSE(paradaInvisivel(w));
        EXPECT_EQ(std::count(frente.begin(), frente.end(), w), 1);
        auto* grade = qobject_cast<QAbstractItemView*>(w);
        if (!grade || !grade->model() || grade->model()->rowCount() < 2)
            continue;
        grade->setFocus();
        grade->setCurrentIndex(grade->model()->index(0, 0));
        QTest::keyClick(grade, Qt::Key_Down);
        EXPECT_EQ(grade->currentIndex().row(), 1) << "Down moves to the next row";
        QTest::keyClick(grade, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(grade->currentIndex().row(), grade->model()->rowCount() - 1);
        QTest::keyClick(grade, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(grade->currentIndex().row(), 0);
        EXPECT_EQ(foco(janela), grade);
    }
    inicio->setFocus();
}

// The controls of the window a user can reach now by Tab: shown, enabled, taking Tab themselves.
// A screen shown inside the main window keeps Tab within its sub-window.
inline std::vector<QWidget*> controlesAlcancaveis(QWidget& janela)
{
    QWidget* topo = janela.window();
    QWidget* volta = topo;
    for (QWidget* w = &janela; w && w != topo; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w))
            volta = w;
    std::vector<QWidget*> controles;
    for (QWidget* w : volta->findChildren<QWidget*>())
        if (w->window() == topo && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            w->isVisible() && w->isEnabled() && !paradaInvisivel(w))
            controles.push_back(w);
    return controles;
}

// Tab goes round the window in the order it is read (top to bottom, left to right) and stops on
// every control a user can reach, each once; Shift+Tab goes back the same way (confereRodadas).
inline void confereOrdemDeLeitura(QWidget& janela)
{
    std::vector<QWidget*> paradas;
    confereRodadas(janela, &paradas);
    if (::testing::Test::HasFatalFailure() || paradas.empty())
        return;
    conferePelaLeitura(paradas, controlesAlcancaveis(janela));
}

// Enter and the keypad's Enter given to every stop of the window's Tab round that is not a
// button: each press clicks `padrao` (the default the window names) and nothing else, or no
// button at all when it names none; no other button of the window is or becomes a default. The
// buttons' own work is let go first, so a click only counts; `depois` puts the window back after a
// press where a control's own Enter changes it.
template <typename Depois>
inline void confereEnterForaDosBotoes(QWidget& janela, const QPushButton* padrao, Depois depois)
{
    // Screen buttons only: none becomes a default by taking the focus, and only the one the
    // window names is its default.
    for (const QPushButton* botao : janela.window()->findChildren<QPushButton*>()) {
        EXPECT_FALSE(botao->autoDefault()) << nomeDoControle(botao);
        EXPECT_EQ(botao->isDefault(), botao == padrao) << nomeDoControle(botao);
    }
    const std::vector<QWidget*> paradas = rodadaDeTab(janela);
    std::vector<std::string> cliques;
    for (QAbstractButton* botao : janela.window()->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<QPushButton*>(botao) && !qobject_cast<QToolButton*>(botao))
            continue;
        QObject::disconnect(botao, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::connect(botao, &QAbstractButton::clicked, botao,
                         [&cliques, botao] { cliques.push_back(nomeDoControle(botao)); });
    }
    const std::vector<std::string> esperados =
        padrao ? std::vector<std::string>{nomeDoControle(padrao)} : std::vector<std::string>{};
    for (QWidget* w : paradas) {
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w))
            continue;
        for (const TeclaEnter& tecla : kTeclasEnter) {
            SCOPED_TRACE(nomeDoControle(w) + " " + tecla.nome);
            cliques.clear();
            w->setFocus();
            QTest::keyClick(w, tecla.tecla, tecla.modificadores);
            EXPECT_EQ(cliques, esperados);
            depois();
        }
    }
    for (QAbstractButton* botao : janela.window()->findChildren<QAbstractButton*>())
        QObject::disconnect(botao, &QAbstractButton::clicked, botao, nullptr);
}

inline void confereEnterForaDosBotoes(QWidget& janela, const QPushButton* padrao)
{
    confereEnterForaDosBotoes(janela, padrao, [] {});
}
