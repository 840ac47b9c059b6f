// A window of the application that closes gives the activation back: to the screen still open
// under a closed message box, else to the main window, with the focus on one of its controls, so
// the keys and Alt for the menu reach it. A window opened as a screen closes, or active when it
// closes, keeps the activation; a parentless application-modal box blocks the main window; and a
// screen closing while another program has the keys takes nothing from it.

#include "app/frame/RetornoAoPrincipal.h"

#include "app/frame/AtivacaoDaJanela.h"
#include "app/frame/FormasPrincipais.h"
#include "app/frame/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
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
    {"the window system activating the main window under a parentless application-modal box",
     [](Principal& p) {
         QMessageBox caixa(QMessageBox::Question, QStringLiteral("Atenção"),
                           QStringLiteral("Gravar?"), QMessageBox::Yes | QMessageBox::No);
         caixa.setWindowModality(Qt::ApplicationModal);
         caixa.show();
         ASSERT_TRUE(QTest::qWaitForWindowActive(&caixa));
         p.activateWindow();
         EXPECT_TRUE(ficaAtiva(caixa));
         caixa.reject();
     }},
    {"the wait window shown as a modal screen closes",
     [](Principal& p) {
         QDialog tela(&p);
         new QLineEdit(&tela);
         tela.open();
         ASSERT_TRUE(ficaAtiva(tela));
         QWidget aguarde;
         new QLineEdit(&aguarde);
         tela.reject();
         aguarde.show();
         EXPECT_TRUE(ficaAtiva(aguarde));
     }},
    {"the main window's child screen closed under the active wait window",
     [](Principal& p) {
         auto* tela = new QWidget;
         new QLineEdit(tela);
         p.area->addSubWindow(tela)->showMaximized();
         QWidget aguarde;
         new QLineEdit(&aguarde);
         aguarde.show();
         ASSERT_TRUE(ficaAtiva(aguarde));
         FECHA_FORM(tela);
         EXPECT_TRUE(ficaAtiva(aguarde));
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

// Another program (a window of another X client) takes the keys while a screen is open; the
// screen then closes: the main window is neither raised nor activated, the keys stay with the
// other program. Only a window system where another program can hold the keys tells it.
TEST(RetornoAoPrincipal, AScreenClosedWhileAnotherProgramHasTheKeysLeavesThemThere)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "no other program can take the keys on the '"
                     << QGuiApplication::platformName().toStdString() << "' platform";
    const QString xmessage = QStandardPaths::findExecutable(QStringLiteral("xmessage"));
    ASSERT_FALSE(xmessage.isEmpty()) << "xmessage (x11-utils) is needed as the other program";

    Principal principal;
    ASSERT_TRUE(ficaAtiva(principal));
    QDialog tela(&principal);
    new QLineEdit(&tela);
    tela.open();
    ASSERT_TRUE(ficaAtiva(tela));

    QProcess outro;
    outro.start(xmessage, {QStringLiteral("-timeout"), QStringLiteral("60"),
                           QStringLiteral("outro programa")});
    ASSERT_TRUE(outro.waitForStarted());
    const bool perdeu = QTest::qWaitFor(
        [] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 5000);
    if (perdeu) {
        tela.reject();
        // What the main window would be given comes at once; the bound only leaves the window
        // system time to tell it.
        EXPECT_FALSE(QTest::qWaitFor([] { return QApplication::activeWindow() != nullptr; }, 1000))
            << "the main window took the keys back";
        EXPECT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    }
    outro.kill();
    outro.waitForFinished();
    ASSERT_TRUE(perdeu) << "the other program did not take the keys";
}

} // namespace
