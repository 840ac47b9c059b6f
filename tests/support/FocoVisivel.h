#pragma once

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The control as painted now, its children (the focus mark among them) included.
inline QImage pintado(QWidget& controle)
{
    QCoreApplication::processEvents();
    return controle.grab().toImage();
}

// The focus shows on `controle` as a user sees it: painted with the focus on `outro` and then on
// itself, the middle of each of its four edges turns to the highlight colour, and back when the
// focus leaves.
inline void confereMarcaDoFoco(QWidget& controle, QWidget& outro)
{
    const std::string nome = controle.objectName().toStdString();
    outro.setFocus();
    ASSERT_TRUE(outro.hasFocus()) << nome;
    const QImage sem = pintado(controle);
    controle.setFocus();
    ASSERT_TRUE(controle.hasFocus()) << nome;
    const QImage com = pintado(controle);
    ASSERT_EQ(sem.size(), com.size()) << nome;
    const QColor destaque = controle.palette().color(QPalette::Active, QPalette::Highlight);
    const int w = com.width();
    const int h = com.height();
    const std::vector<QPoint> bordas = {{w / 2, 0}, {w / 2, h - 1}, {0, h / 2}, {w - 1, h / 2}};
    for (const QPoint& p : bordas) {
        SCOPED_TRACE(nome + " at " + std::to_string(p.x()) + "," + std::to_string(p.y()));
        EXPECT_EQ(com.pixelColor(p), destaque);
        EXPECT_NE(sem.pixelColor(p), destaque);
    }
    outro.setFocus();
    EXPECT_EQ(pintado(controle), sem) << nome << ": the mark stays after the focus left";
}

// The focus shows on `controle`: painted while it has the focus it looks otherwise than once the
// focus went to `outro`, however the style marks it. Leaves the focus on `outro`.
inline void confereQueOFocoAparece(QWidget& controle, QWidget& outro)
{
    const std::string nome = controle.objectName().toStdString();
    ASSERT_TRUE(controle.hasFocus()) << nome;
    const QImage com = pintado(controle);
    outro.setFocus();
    ASSERT_FALSE(controle.hasFocus()) << nome;
    EXPECT_NE(pintado(controle), com) << nome << " looks the same with the focus and without";
}

// The window shows its focus from the moment it opens, before any key was pressed: the control
// that has it then is `esperado`, and it shows the focus (confereQueOFocoAparece).
inline void confereFocoAoAbrir(QWidget& janela, QWidget& esperado, QWidget& outro)
{
    QWidget* foco = janela.window()->focusWidget();
    ASSERT_EQ(foco, &esperado) << (foco ? foco->objectName().toStdString() : std::string("none"));
    confereQueOFocoAparece(esperado, outro);
}
