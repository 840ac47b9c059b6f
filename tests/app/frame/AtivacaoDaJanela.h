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
