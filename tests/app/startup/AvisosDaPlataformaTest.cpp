// The command line's terminal: the graphics platform's own warnings and the library's about the
// runtime folder are dropped, every other message goes on as before.

#include "app/startup/AvisosDaPlataforma.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct CasoMensagem
{
    const char* caso;
    QtMsgType tipo;
    const char* categoria;
    const char* texto;
    bool cala;
};

// The type is weighed before category and text: the critical row has both a platform category and
// a plugin's text and still passes. Among warnings, either one is enough, as "could not connect to
// display" is dropped for its category alone. The last row covers a null category.
const CasoMensagem kCasos[] = {
    {"a plugin's missing feature", QtWarningMsg, "default",
     "This plugin does not support propagateSizeHints()", true},
    {"another one", QtWarningMsg, "default", "This plugin does not support raise()", true},
    {"a platform category", QtWarningMsg, "qt.qpa.xcb", "could not connect to display", true},
    {"a platform category's information", QtInfoMsg, "qt.qpa.fonts", "Populating font family",
     true},
    {"no runtime folder (root over sudo, a service)", QtWarningMsg, "default",
     "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", true},
    {"a runtime folder not private", QtWarningMsg, "default",
     "QStandardPaths: wrong permissions on runtime directory /run/user/0, 0755 instead of 0700",
     true},
    {"a program's warning", QtWarningMsg, "default", "Não foi possível gravar o arquivo", false},
    {"another category", QtWarningMsg, "qt.core", "QObject::connect: No such signal", false},
    {"a critical message, whatever it says", QtCriticalMsg, "qt.qpa.xcb",
     "This plugin does not support raise()", false},
    {"no category", QtWarningMsg, nullptr, "Mensagem", false},
};

TEST(AvisosDaPlataforma, OnlyThePlatformsOwnWarningsAreDropped)
{
    for (const CasoMensagem& c : kCasos)
        EXPECT_EQ(avisoDaPlataforma(c.tipo, c.categoria, QString::fromUtf8(c.texto)), c.cala)
            << c.caso;
}

// Lives outside the test because a Qt message handler is a plain function pointer and can capture
// nothing; the test clears it before use.
QStringList gravadas;

void grava(QtMsgType, const QMessageLogContext&, const QString& texto)
{
    gravadas << texto;
}

// The "qt.qpa." prefix is what gets "sem tela" dropped, since its text resembles none of the
// plugin warnings.
Q_LOGGING_CATEGORY(plataforma, "qt.qpa.teste")

// Installed over the handler there was, the drop passes every other message on to it.
TEST(AvisosDaPlataforma, TheOtherMessagesReachTheHandlerThereWas)
{
    gravadas.clear();
    // The order matters: grava has to be the current handler when calaAvisosDaPlataforma()
    // installs the drop, or the messages let through would go to the earlier handler and none
    // would be recorded.
    const QtMessageHandler original = qInstallMessageHandler(grava);
    calaAvisosDaPlataforma();
    qWarning("This plugin does not support propagateSizeHints()");
    qCWarning(plataforma) << "sem tela";
    qWarning("A geração dos arquivos foi interrompida");
    qCritical("This plugin does not support raise()");
    // Puts back the handler from before the test, removing the drop and grava together, so later
    // messages are not recorded here.
    qInstallMessageHandler(original);
    // Of the four messages two remain, in the order sent; the second has a plugin's text but is
    // critical.
    EXPECT_EQ(gravadas, (QStringList{QStringLiteral("A geração dos arquivos foi interrompida"),
                                     QStringLiteral("This plugin does not support raise()")}));
}

} // namespace
