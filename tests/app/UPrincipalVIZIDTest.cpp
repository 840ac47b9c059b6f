#include "vizid/VizidFixture.h"

#include "app/UPrincipalVIZID.h"
#include "app/frame/Teclado.h"
#include "app/paramVIZID.h"
#include "app/paramVIZIDArquivos.h"
#include "data/BaseDados.h"
#include "data/Encerramento.h"
#include "platform/ini/Settings.h"
#include "support/FocoVisivel.h"
#include "support/QtPrinters.h"
#include "vizid/FichasSemFonteSTN.h"
#include "vizid/UdmVIZID.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kLaunch = QStringLiteral("xy");

// The main window over a full start-up; the suite's main module always authorizes.
class MainWindow : public VizidTest
{
protected:
    void SetUp() override
    {
        VizidTest::SetUp();
        vizidtest::useLaunchSettings(root);
        TfrmPrincipalVIZID2025::setAutorizacao([] { return true; });
    }

    void TearDown() override
    {
        window.reset();
        dmVIZID = nullptr;
        vizid.reset();
        TfrmPrincipalVIZID2025::setAutorizacao(nullptr);
        VizidTest::TearDown();
    }

    // Starts the data modules on the fixture (the state changed first when given) and shows
    // the window with the arguments.
    void open(const QStringList& arguments, const char* state = nullptr)
    {
        installWithCodeTables();
        if (state)
            vizidtest::execute(exercisePath(), {QStringLiteral("update CADCLI set EST = '%1'")
                                                    .arg(QLatin1String(state))
                                                    .toUtf8()
                                                    .constData()});
        start();
        vizid = std::make_unique<TdmVIZID>();
        dmVIZID = vizid.get();
        window = std::make_unique<TfrmPrincipalVIZID2025>(arguments);
        window->show();
    }

    std::unique_ptr<TdmVIZID> vizid;
    std::unique_ptr<TfrmPrincipalVIZID2025> window;
};

TEST_F(MainWindow, WithoutTheLaunchArgumentTheProgramEnds)
{
    open({QStringLiteral("vizid")});
    EXPECT_TRUE(window->encerrado());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              QStringLiteral("Este programa só pode ser executado pelo Módulo Principal."));
    // The end comes from the event loop, with code 1. Run here, it leaves no end pending that
    // would cut the event loops of the message boxes of later tests short.
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    guarda.start(2000);
    EXPECT_EQ(QCoreApplication::exec(), 1);
}

TEST_F(MainWindow, ShowsTheEntityAndTheYear)
{
    // The authorization leaves the main module's user name in the session.
    TfrmPrincipalVIZID2025::setAutorizacao([] {
        sessao::usuarioNome = QStringLiteral("Maria da Silva");
        return true;
    });
    open({QStringLiteral("vizid"), kLaunch});
    EXPECT_FALSE(window->encerrado());
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Gerador de Arquivos - VIZID - Sistema de Informações sobre "
                             "Orçamentos Públicos e Saúde"));
    EXPECT_EQ(window->StatusBar1[0]->text(), QStringLiteral("2025"));
    EXPECT_EQ(window->StatusBar1[1]->text(),
              QStringLiteral("PREFEITURA MUNICIPAL DE CONCEIÇÃO DAS ÁGUAS"));
    EXPECT_TRUE(window->StatusBar1[2]->text().startsWith(QStringLiteral("Versão : ")));
    EXPECT_EQ(window->StatusBar1[3]->text(), QStringLiteral("Usuário: Maria da Silva"));
    sessao::usuarioNome.clear();
    EXPECT_EQ(window->spGeraBim->text(), QStringLiteral("VIZID BASE 2025"));
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);
}

TEST_F(MainWindow, ConfigurationEntriesFollowTheState)
{
    const struct
    {
        const char* state;
        bool parametros, arquivos, modulo;
    } cases[] = {{"MG", true, true, false}, {"GO", true, true, true}, {"SP", false, false, false}};
    for (const auto& c : cases) {
        open({QStringLiteral("vizid"), kLaunch}, c.state);
        EXPECT_EQ(window->parametros->isVisible(), c.parametros) << c.state;
        EXPECT_EQ(window->ConfiguraesdosArquivos1->isVisible(), c.arquivos) << c.state;
        EXPECT_EQ(window->ParmetroFONTESTN1->isVisible(), c.modulo) << c.state;
        TearDown();
        SetUp();
    }
}

TEST_F(MainWindow, ConfigurationEntriesOpenTheirParameterDialogs)
{
    QStringList abertos;
    TFrmParamVIZID::setExecucaoModal([&](QDialog& d) {
        abertos << d.metaObject()->className();
        return int(QDialog::Rejected);
    });
    TFrmParamVIZIDArquivos::setExecucaoModal([&](QDialog& d) {
        abertos << d.metaObject()->className();
        return int(QDialog::Rejected);
    });
    open({QStringLiteral("vizid"), kLaunch}, "GO");
    window->ParmetroFONTESTN1->trigger();
    window->ConfiguraesdosArquivos1->trigger();
    TFrmParamVIZID::setExecucaoModal(nullptr);
    TFrmParamVIZIDArquivos::setExecucaoModal(nullptr);
    EXPECT_EQ(abertos, (QStringList{"TFrmParamVIZID", "TFrmParamVIZIDArquivos"}));
}

TEST_F(MainWindow, GenerationStopsAtAHealthRecordWithoutFonteStn)
{
    open({QStringLiteral("vizid"), kLaunch});
    vizidtest::execute(
        exercisePath(),
        {"update DESDIS set FONTE_STN = null where FICHA = (select min(FICHA) from DESDIS "
         "where FUNCAO = '10' and EXTRA = 'N')"});
    window->spGeraBimClick();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              QStringLiteral("Existem Fichas de Despesa que não possuem a Fonte STN. Relacione "
                             "primeiro para continuar."));
    EXPECT_EQ(dm->FILTRO_TELA_STN, kFiltroSemFonteSTN);
}

TEST_F(MainWindow, GenerationAsksForTheHealthFundOutsideSP)
{
    open({QStringLiteral("vizid"), kLaunch});
    vizidtest::execute(exercisePath(), {"update PARAMVIZID set USA_FUNDO = null"});
    window->spGeraBimClick();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              QStringLiteral("Para a geração do arquivo de disponibilidade, escolha se possui "
                             "entidade de saúde ou não! "
                             "\rMenu -> Configurações -> Configurações de Arquivos "));
}

// The window's buttons reached by Tab answer Enter and the keypad's Enter, as Space does.
TEST_F(MainWindow, EnterPressesTheFocusedButton)
{
    open({QStringLiteral("vizid"), kLaunch});
    vizidtest::execute(exercisePath(), {"update PARAMVIZID set USA_FUNDO = null"});
    mostraAtiva(*window);
    ASSERT_TRUE(tabAte(*window, window->spGeraBim));
    enter(*window, kTeclasEnter[1]);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith(
        QStringLiteral("Para a geração do arquivo de disponibilidade")));
    ASSERT_TRUE(tabAte(*window, window->btnFechar));
    enter(*window, kTeclasEnter[0]);
    EXPECT_FALSE(window->isVisible());
}

// "Sair" stands above the generation button: the window opens with the focus on no control, the
// first Tab goes to "Sair" and shows it there, and the round goes on in the order the window is
// read.
TEST_F(MainWindow, TabFollowsTheReadingOrder)
{
    open({QStringLiteral("vizid"), kLaunch});
    mostraAtiva(*window);
    ASSERT_EQ(foco(*window), window.get());
    QTest::keyClick(window.get(), Qt::Key_Tab);
    ASSERT_EQ(foco(*window), window->btnFechar);
    confereMarcaDoFoco(*window->btnFechar, *window->spGeraBim);
    window->btnFechar->setFocus();
    confereOrdemDeLeitura(*window);
    EXPECT_EQ(tab(*window), window->spGeraBim);
    EXPECT_EQ(tab(*window, true), window->btnFechar);
}

// With no screen open, Escape closes the main window, at start and from a button of it.
TEST_F(MainWindow, EscapeClosesTheWindow)
{
    for (const bool noBotao : {false, true}) {
        SCOPED_TRACE(noBotao ? "on VIZID BASE" : "at start");
        open({QStringLiteral("vizid"), kLaunch});
        mostraAtiva(*window);
        if (noBotao)
            window->spGeraBim->setFocus();
        QTest::keyClick(foco(*window), Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        window.reset();
        dmVIZID = nullptr;
        vizid.reset();
    }
}

TEST_F(MainWindow, ARefusedAuthorizationEndsTheProgram)
{
    TfrmPrincipalVIZID2025::setAutorizacao([] { return false; });
    EXPECT_THROW(open({QStringLiteral("vizid"), kLaunch}), ProgramaEncerrado);
}

// Under a desktop's window system, Alt alone does not reach the menu bar while the focus is on a
// control with a style sheet of its own; "Sair", which has the focus at start, is white and bold
// through its palette and font instead.
TEST_F(MainWindow, NoControlThatTakesTheFocusHasAStyleSheetOfItsOwn)
{
    open({QStringLiteral("vizid"), kLaunch});
    for (const QWidget* controle : window->findChildren<QWidget*>()) {
        if (controle->focusPolicy() & Qt::TabFocus) {
            EXPECT_TRUE(controle->styleSheet().isEmpty())
                << controle->metaObject()->className() << " "
                << controle->objectName().toStdString();
        }
    }
    EXPECT_EQ(window->btnFechar->palette().color(QPalette::ButtonText), QColor(Qt::white));
    EXPECT_TRUE(window->btnFechar->font().bold());
}

// Each menu of the bar opens by Alt and its letter, from the window's first moment and from a
// control, its first entry under the keys; the report command runs by its own.
TEST_F(MainWindow, AltAndAMenusLetterOpenIt)
{
    open({QStringLiteral("vizid"), kLaunch}, "GO");
    mostraAtiva(*window);
    int relatorios = 0;
    QObject::disconnect(window->Relatrios1, &QAction::triggered, nullptr, nullptr);
    QObject::connect(window->Relatrios1, &QAction::triggered, [&] { ++relatorios; });
    const struct
    {
        Qt::Key letra;
        QAction* menu;
        QAction* primeira;
    } menus[] = {
        {Qt::Key_R, qobject_cast<QMenu*>(window->Relacionamentoda1->parent())->menuAction(),
         window->Relacionamentoda1},
        {Qt::Key_C, window->parametros, window->ConfiguraesdosArquivos1},
    };
    for (QWidget* onde :
         {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->spGeraBim)}) {
        SCOPED_TRACE(onde->objectName().toStdString());
        for (const auto& m : menus) {
            ASSERT_NE(m.menu, nullptr);
            onde->setFocus();
            QTest::keyClick(onde, m.letra, Qt::AltModifier);
            auto* aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(aberto, nullptr) << m.menu->text().toStdString();
            EXPECT_EQ(aberto->menuAction(), m.menu);
            EXPECT_EQ(aberto->activeAction(), m.primeira);
            aberto->close();
        }
        onde->setFocus();
        QTest::keyClick(onde, Qt::Key_E, Qt::AltModifier);
    }
    EXPECT_EQ(relatorios, 2);
}

} // namespace
