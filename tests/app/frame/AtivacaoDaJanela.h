#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QtTest/QTest>

// What closing a window leaves, once the event loop has run.
inline void assentaFechamento()
{
    for (int i = 0; i < 5; ++i)
        QTest::qWait(10);
}

// Whether the window becomes the active one, its focus on one of its controls, once the closing
// has settled: under a window manager on a loaded machine the window system may take a while to
// tell the activation. The wait is bounded: a window that is not given the activation fails.
inline bool ficaAtiva(QWidget& janela)
{
    assentaFechamento();
    return QTest::qWaitFor(
        [&janela] {
            const QWidget* foco = QApplication::focusWidget();
            return QApplication::activeWindow() == &janela && foco && foco->window() == &janela;
        },
        5000);
}

// Alt pressed and let go where the keys go now puts the window's menu bar in keyboard mode; Alt
// once more leaves it.
inline bool altChegaAoMenu(QMainWindow& janela)
{
    QWidget* foco = QApplication::focusWidget();
    if (!foco || foco->window() != &janela)
        return false;
    QTest::keyPress(foco, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(foco, Qt::Key_Alt);
    const bool chegou = janela.menuBar()->activeAction() != nullptr;
    QTest::keyPress(janela.menuBar(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(janela.menuBar(), Qt::Key_Alt);
    return chegou;
}
