// A window of the application that closes gives the activation back: to the screen still open
// under a closed message box, else to the main window, with the focus on one of its controls, so
// the keys and Alt for the menu reach it.

#include "app/frame/RetornoAoPrincipal.h"

#include "app/frame/AtivacaoDaJanela.h"
#include "app/frame/FormasPrincipais.h"
#include "app/frame/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A main window with its menu, a button and an MDI area, active, as the user meets it.
class Principal : public QMainWindow
{
public:
    Principal()
    {
        menuBar()->addMenu(QStringLiteral("Relatório"))->addAction(QStringLiteral("Imprimir"));
        auto* centro = new QWidget(this);
        auto* layout = new QVBoxLayout(centro);
        sair = new QPushButton(QStringLiteral("Sair"), centro);
        area = new QMdiArea(centro);
        layout->addWidget(sair);
        layout->addWidget(area);
        setCentralWidget(centro);
        new RetornoAoPrincipal(*this);
        resize(640, 480);
        show();
        activateWindow();
    }

    QPushButton* sair;
    QMdiArea* area;
};

// A question of Yes and No as the module asks it, answered No with its button.
void perguntaRespondeNao()
{
    QTimer::singleShot(20, [] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            caixa->button(QMessageBox::No)->click();
    });
    ui::QtDialogs().message({QStringLiteral("Confirmação"), QStringLiteral("Gravar?"),
                             ui::Icon::Question, ui::Yes | ui::No});
}

struct Caso
{
    const char* nome;
    std::function<void(Principal&)> abreEFecha;
};

const Caso kCasos[] = {
    {"a modal screen closed through its question",
     [](Principal& p) {
         QDialog tela(&p);
         QTimer::singleShot(0, &tela, [&tela] {
             perguntaRespondeNao();
             tela.reject();
         });
         tela.exec();
     }},
    {"a modal screen closed by Escape",
     [](Principal& p) {
         QDialog tela(&p);
         auto* campo = new QLineEdit(&tela);
         QTimer::singleShot(0, &tela, [campo] { QTest::keyClick(campo, Qt::Key_Escape); });
         tela.exec();
     }},
    {"a question over an open screen, then the screen",
     [](Principal& p) {
         QDialog tela(&p);
         new QLineEdit(&tela);
         tela.open();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
         perguntaRespondeNao();
         EXPECT_TRUE(ficaAtiva(tela));
         tela.reject();
     }},
    {"the window system activating the main window under a screen still open",
     [](Principal& p) {
         QDialog tela(&p);
         new QLineEdit(&tela);
         tela.open();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
         p.activateWindow();
         EXPECT_TRUE(ficaAtiva(tela));
         tela.reject();
     }},
    {"the wait window",
     [](Principal&) {
         auto* aguarde = new QWidget;
         aguarde->show();
         aguarde->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(aguarde));
         delete aguarde;
     }},
    {"the main window's child screen",
     [](Principal& p) {
         auto* tela = new QWidget;
         auto* campo = new QLineEdit(tela);
         QMdiSubWindow* sub = p.area->addSubWindow(tela);
         sub->showMaximized();
         p.area->setActiveSubWindow(sub);
         campo->setFocus();
         ASSERT_EQ(QApplication::focusWidget(), campo);
         FECHA_FORM(tela);
     }},
};

TEST(RetornoAoPrincipal, AClosedWindowLeavesTheMainWindowActiveWithAltReachingItsMenu)
{
    for (const Caso& caso : kCasos) {
        SCOPED_TRACE(caso.nome);
        Principal principal;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
        caso.abreEFecha(principal);
        EXPECT_TRUE(ficaAtiva(principal));
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->window(), &principal);
        EXPECT_TRUE(altChegaAoMenu(principal));
    }
}

} // namespace
