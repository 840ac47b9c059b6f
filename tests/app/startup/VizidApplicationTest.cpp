#include "app/startup/VizidApplication.h"
#include "app/frame/EstiloDasTelas.h"

#include "common/AppException.h"
#include "data/ConfigPaths.h"
#include "data/Encerramento.h"
#include "data/TfrmAppException.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/db/Error.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class EventDispatch : public testing::Test
{
protected:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_appframe";
        static char* argv[] = {name, nullptr};
        if (!qApp)
            new VizidApplication(argc, argv);
        setEventoExcecaoAplicacao(nullptr);
    }

    void TearDown() override { setEventoExcecaoAplicacao(nullptr); }

    // Runs the event loop until something ends it; a loop nobody ends stops after five seconds.
    static int runLoop(std::function<void()> inside)
    {
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        safety.start(5000);
        QTimer::singleShot(0, qApp, std::move(inside));
        return QCoreApplication::exec();
    }

    template <typename E> static std::function<bool()> throwing(E e)
    {
        return [e]() -> bool { throw e; };
    }

    ui::ScopedRecordingDialogs dialogs;
};

TEST_F(EventDispatch, AFailedDeliveryReachesTheInstalledHandler)
{
    instalaTratamentoExcecao();
    EXPECT_FALSE(VizidApplication::guarded(throwing(fb::Error(QStringLiteral("dup"), 335544665))));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("dup"));
    EXPECT_TRUE(VizidApplication::guarded([] { return true; }));
    EXPECT_EQ(dialogs->messages.size(), 1u);
}

TEST_F(EventDispatch, BeforeTheHandlerAPlainErrorBoxShowsTheText)
{
    VizidApplication::guarded(throwing(AppException(QStringLiteral("Falhou a leitura"))));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].caption, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("Falhou a leitura"));
    EXPECT_EQ(dialogs->messages[0].icon, ui::Icon::Error);
}

TEST_F(EventDispatch, ASilentAbortIsAlwaysIgnored)
{
    VizidApplication::guarded(throwing(ds::Abort()));
    instalaTratamentoExcecao();
    VizidApplication::guarded(throwing(ds::Abort()));
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(EventDispatch, TheEndOfTheProgramEndsTheEventLoopWithItsCode)
{
    instalaTratamentoExcecao();
    EXPECT_EQ(runLoop([] { VizidApplication::guarded(throwing(ProgramaEncerrado{7})); }), 7);
    // Also when the handler itself ends the program (a reconnect that cannot find the database).
    setEventoExcecaoAplicacao([](std::exception_ptr) { throw ProgramaEncerrado{4}; });
    EXPECT_EQ(runLoop([] { VizidApplication::guarded(throwing(ds::DatabaseError({}))); }), 4);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(EventDispatch, AFailingHandlerLeavesNothingToTheDispatch)
{
    setEventoExcecaoAplicacao([](std::exception_ptr) { throw std::runtime_error("sem tela"); });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(VizidApplication::guarded(throwing(ds::DatabaseError({}))));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("sem tela"), std::string::npos);
}

// Through Qt's own delivery: needs this program's application object as the test binary's.
TEST_F(EventDispatch, ASlotFailureGoesThroughNotify)
{
    if (!dynamic_cast<VizidApplication*>(QCoreApplication::instance()))
        GTEST_SKIP() << "the test binary's application object is a plain QApplication";
    getCaminhoIni(QStringLiteral("TALV.INI")); // installs the handler
    ASSERT_TRUE(eventoExcecaoAplicacao());
    QTimer::singleShot(0, qApp, [] { throw ds::DatabaseError(QStringLiteral("Key violation")); });
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"));
    EXPECT_EQ(runLoop([] { throw ProgramaEncerrado{5}; }), 5);
}

} // namespace

// Qt's own dialogs, the print preview among them, speak Portuguese.
TEST(VizidApplicationTexts, QtsOwnDialogsArePortuguese)
{
    EXPECT_NE(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"),
              QStringLiteral("Print Preview"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    // What Qt formats by the default locale is Brazilian; number fields still take digits alone.
    EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
    EXPECT_EQ(QLocale().formattedDataSize(1500), QStringLiteral("1,46 KiB"));
    QIntValidator numero(0, 999999999);
    QString agrupado = QStringLiteral("1.000");
    int posicao = 0;
    EXPECT_NE(numero.validate(agrupado, posicao), QValidator::Acceptable);
}

// A desktop style whose menu bar ignores the Alt key, as some do.
class EstiloSemAlt : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* retorno) const override
    {
        return hint == SH_MenuBar_AltKeyNavigation
                   ? 0
                   : QProxyStyle::styleHint(hint, option, widget, retorno);
    }
};

// Alt alone, then Right and Enter: how many times the bar's command ran.
int comandosPeloTeclado(QStyle& estilo)
{
    QMainWindow janela;
    janela.menuBar()->setStyle(&estilo);
    janela.menuBar()
        ->addMenu(QStringLiteral("Relacionamento das Tabelas"))
        ->addAction(QStringLiteral("Relacionamento da Receita Adm Direta"));
    int executado = 0;
    QObject::connect(janela.menuBar()->addAction(QStringLiteral("Relatório")), &QAction::triggered,
                     [&] { ++executado; });
    auto* campo = new QLineEdit(&janela);
    janela.setCentralWidget(campo);
    janela.show();
    janela.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_Alt);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    janela.menuBar()->setStyle(nullptr);
    return executado;
}

// The menus work from the keyboard whatever the desktop's style: Alt alone takes it to the menu
// bar, the arrows move along it and Enter runs a command of the bar.
TEST(VizidApplicationStyle, AltTakesTheKeyboardToTheMenuBar)
{
    EstiloSemAlt semAlt;
    ASSERT_EQ(comandosPeloTeclado(semAlt), 0);
    std::unique_ptr<QStyle> estilo(estiloDasTelas(new EstiloSemAlt));
    EXPECT_EQ(comandosPeloTeclado(*estilo), 1);
}
