#include "data/uQVMModulo.h"

#include "data/BaseDados.h"

#include "platform/ini/Settings.h"
#include "platform/os/MainModuleChannel.h"
#include "platform/ui/Dialogs.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Compared character for character with the recorded dialogs, so the carriage return between the
// two sentences counts.
const QString kOnlyFromMainModule = QStringLiteral(
    "Este Módulo só poderá ser aberto pelo Módulo Principal!!!\rOperação Cancelada!!!");
const QString kNotLoggedIn =
    QStringLiteral("Entre com o Usuário e Senha no Módulo Principal!!!\rOperação Cancelada!!!");
const QString kUpdate = QStringLiteral(
    "Efetue a atualização do Módulo Principal para a Versão 8.21.14.418 ou superior!!!");
const QString kNoPermission = QStringLiteral("Usuário não tem permissão para abrir o Módulo!!!");

// Written to the settings as EsperaRespostaMs and used again in the time limit of
// AnswerAndMessages, so the two stay in step.
constexpr int kReplyWaitMs = 300;

// Mask of the bits that must all be clear on a private folder; the owner's bits are left out of
// the comparison.
const QFileDevice::Permissions kGroupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther;

QString executableName()
{
    // The same name goes into the module table the settings hold, so the lookup finds this test
    // program under whatever name it was built.
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper();
}

// A private run-time folder and settings file, and the stand-in main module on demand.
class Handshake : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, but TearDown still runs.
        ASSERT_TRUE(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        writeSettings({});
    }

    void TearDown() override
    {
        // Null in tests that start no process, and in those that have already reset it.
        if (standin) {
            standin->kill();
            standin->waitForFinished(5000);
        }
        // The settings are shared by the whole process, so they are turned away from this test's
        // file before its folder goes.
        ini::Settings::useFile(runtime.filePath(QStringLiteral("none.ini")));
        qunsetenv("XDG_RUNTIME_DIR");
    }

    // The test's settings, with some keys replaced.
    void writeSettings(const QMap<QString, QString>& overrides)
    {
        // The table entry has an equals sign of its own: for a program named X the line reads
        // TabelaModulos=X=7, and the value is all that follows the first sign.
        QMap<QString, QString> values{
            {QStringLiteral("ClasseModuloPrincipal"), QStringLiteral("TesteModuloPrincipal")},
            {QStringLiteral("TextoAutenticacao"), QStringLiteral("TESTE0AUTENTICA018")},
            {QStringLiteral("ChaveAutenticacao"), QStringLiteral(".,;:")},
            {QStringLiteral("TabelaModulos"), executableName() + QStringLiteral("=7")},
            {QStringLiteral("EsperaRespostaMs"), QString::number(kReplyWaitMs)},
        };
        // A key already present is replaced and a new one is added, so an override can spoil one
        // setting while the rest stay valid.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            values[it.key()] = it.value();
        QByteArray text = "[VIZID]\r\n";
        for (auto it = values.begin(); it != values.end(); ++it)
            text += (it.key() + QLatin1Char('=') + it.value()).toLatin1() + "\r\n";
        QFile file(settingsPath());
        // Truncation matters because a test may call this again after SetUp; a shorter text would
        // otherwise keep the tail of the old one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        ini::Settings::useFile(settingsPath());
    }

    QString settingsPath() const { return settingsFolder.filePath(QStringLiteral("vizid.ini")); }

    QString socketPath() const { return runtime.filePath(QStringLiteral("TesteModuloPrincipal")); }

    // Starts the stand-in and waits until it listens.
    void startStandin(const QStringList& arguments)
    {
        standin = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("VIZID_SETTINGS"), settingsPath());
        standin->setProcessEnvironment(environment);
        // Errors go straight to the test's own error stream, which leaves standard output to the
        // lines that readLine parses.
        standin->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        standin->start(QStringLiteral(VIZID_MAIN_MODULE_STANDIN), arguments);
        ASSERT_TRUE(standin->waitForStarted(60000));
        // Waiting for this line ensures that the socket exists before the form connects. It also
        // consumes the line, so the next readLine returns the report of the request.
        ASSERT_TRUE(readLine().startsWith("ready")) << "the stand-in did not start";
    }

    // The stand-in's next line of output, empty after a minute without one (a loaded machine may be
    // slow to start it).
    QByteArray readLine()
    {
        // One deadline covers the whole wait, however many pieces the line arrives in.
        const QDeadlineTimer deadline(60000);
        // Data may arrive without a line end, so a successful wait is not enough and canReadLine
        // is asked again. A failed wait, as when the process ends, leaves the loop early.
        while (!standin->canReadLine() && !deadline.hasExpired())
            if (!standin->waitForReadyRead(int(deadline.remainingTime())))
                break;
        return standin->readLine().trimmed();
    }

    // A socket file with nobody listening: a main module that has gone.
    void leaveStaleSocket()
    {
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath());
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // Binding creates the socket file, and closing the descriptor does not remove it. As
        // listen is never called, a connection to it is refused.
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    testsupport::TempDir runtime;
    testsupport::TempDir settingsFolder;
    std::unique_ptr<QProcess> standin;
};

// --- the outcomes --------------------------------------------------------------------------

enum class Peer { StandIn, StandInAsNobody, None, StaleSocket };

// One row of the outcome table: who is at the socket, how it is told to behave, and the answer and
// messages expected in order.
struct OutcomeCase
{
    const char* name;
    Peer peer;
    QStringList arguments;
    bool liberado;
    QStringList messages;
};

// Found by the test library through the type's namespace; without it a failure would print the raw
// bytes of the row.
void PrintTo(const OutcomeCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds only the parameter interface, because Handshake already brings in testing::Test and a
// second copy of that base would be ambiguous.
class Outcomes : public Handshake, public testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(Outcomes, AnswerAndMessages)
{
    const OutcomeCase& c = GetParam();
    // Checked before anything is started, since only root can change to another user.
    if (c.peer == Peer::StandInAsNobody && ::geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs root to start the stand-in as nobody";
    if (c.peer == Peer::StandIn || c.peer == Peer::StandInAsNobody)
        startStandin(c.arguments);
    if (c.peer == Peer::StaleSocket)
        leaveStaleSocket();
    // An ASSERT inside a helper returns from that helper alone, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());

    // In place before the form runs, so its warnings are recorded instead of waiting for a click.
    ui::ScopedRecordingDialogs dialogs;
    TfrmQVMModulo form;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(form.MODULO_LIBERADO(), c.liberado);
    EXPECT_LT(clock.elapsed(), kReplyWaitMs + 2000) << "the wait is bounded";

    QStringList texts;
    for (const ui::Message& m : dialogs->messages) {
        texts << m.text;
        EXPECT_EQ(m.caption, QStringLiteral("Atenção"));
        EXPECT_EQ(m.icon, ui::Icon::Warning);
    }
    // Comparing whole lists checks the number and order of the messages as well as their texts.
    EXPECT_EQ(texts, c.messages);

    // What the stand-in made of the request: the handle text, the module number of this
    // executable from the module table, and the authentication text plus the handle.
    if (c.peer == Peer::StandIn) {
        // Read for the silent and malformed replies too: the request must have arrived intact even
        // when the answer is unusable.
        const QByteArray line = readLine();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^request handle=[1-9][0-9]{11} module=7 "
                                                      "authentication=ok$"))
                        .match(QString::fromLatin1(line))
                        .hasMatch())
            << line.constData();
    }
}

// A missing, short or oversized reply gives the update message alone. The other refusals end with
// the permission message, preceded by their own reason if they have one: a user not logged in gets
// two messages, a plain refusal of permission just one.
INSTANTIATE_TEST_SUITE_P(
    MainModule, Outcomes,
    testing::Values(
        OutcomeCase{"Permitted",
                    Peer::StandIn,
                    {"--user", "MARIA", "--status", "T", "--permission", "T"},
                    true,
                    {}},
        OutcomeCase{
            "PermissionRefused", Peer::StandIn, {"--permission", "F"}, false, {kNoPermission}},
        OutcomeCase{
            "NotLoggedIn", Peer::StandIn, {"--status", "F"}, false, {kNotLoggedIn, kNoPermission}},
        OutcomeCase{"EchoOfAnotherToken",
                    Peer::StandIn,
                    {"--wrong-echo"},
                    false,
                    {kOnlyFromMainModule, kNoPermission}},
        OutcomeCase{"NoMainModule", Peer::None, {}, false, {kOnlyFromMainModule, kNoPermission}},
        OutcomeCase{
            "MainModuleGone", Peer::StaleSocket, {}, false, {kOnlyFromMainModule, kNoPermission}},
        OutcomeCase{"NeverAnswers", Peer::StandIn, {"--never-answer"}, false, {kUpdate}},
        OutcomeCase{"ShortReply", Peer::StandIn, {"--short-reply"}, false, {kUpdate}},
        OutcomeCase{"OversizedReply", Peer::StandIn, {"--oversized-reply"}, false, {kUpdate}},
        OutcomeCase{"ListenerOfAnotherUser",
                    Peer::StandInAsNobody,
                    {"--drop-to-user", "nobody"},
                    false,
                    {kOnlyFromMainModule, kNoPermission}}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// --- what the reply leaves behind ----------------------------------------------------------

TEST_F(Handshake, ReplyFieldsAreDecipheredClampedAndCut)
{
    // 60 characters fill the login field's 120 bytes in cipher form; its length byte says 255.
    const QString login = QStringLiteral("L").repeated(59) + QStringLiteral("Z");
    // The closing Z shows that the last character survives: 60 characters at two bytes each make
    // 120, so a length of 255 has to be clamped to the field and not read beyond it.
    startStandin({QStringLiteral("--user"), login, QStringLiteral("--code"),
                  QStringLiteral("12345"), QStringLiteral("--overlong-length")});
    ASSERT_FALSE(HasFatalFailure());

    ui::ScopedRecordingDialogs dialogs;
    TfrmQVMModulo form;
    EXPECT_TRUE(form.MODULO_LIBERADO());
    EXPECT_TRUE(dialogs->messages.empty());
    const ModuleSession& session = form.session();
    EXPECT_EQ(session.login, login);
    EXPECT_EQ(session.userName, QStringLiteral("Usuário Demonstração"));
    // Five digits were sent and three are kept, the cut the test's name speaks of.
    EXPECT_EQ(session.userCode, QStringLiteral("123"));
    EXPECT_EQ(session.firstIdentity, QStringLiteral("IDENTIDADE1"));
    EXPECT_EQ(session.entity, QStringLiteral("1"));
    EXPECT_TRUE(session.statusFlag);
    EXPECT_TRUE(session.authorized);
    EXPECT_TRUE(session.permitted);
}

// The module's run takes the user name of the main module's reply for its session; a refused
// one leaves it as it was.
TEST_F(Handshake, APermittedRunTakesTheUserNameForTheSession)
{
    struct Case
    {
        const char* permission;
        bool liberado;
        QString nome;
    };
    for (const Case& c :
         {Case{"F", false, QString()}, Case{"T", true, QStringLiteral("Usuário Demonstração")}}) {
        startStandin({QStringLiteral("--permission"), QLatin1String(c.permission)});
        ASSERT_FALSE(HasFatalFailure());
        ui::ScopedRecordingDialogs dialogs;
        // Cleared before each run, so a name found afterwards can only come from that run.
        sessao::usuarioNome.clear();
        EXPECT_EQ(liberaModulo(), c.liberado) << c.permission;
        EXPECT_EQ(sessao::usuarioNome, c.nome) << c.permission;
        // Both rounds use the same run-time folder and settings, so the first process must be gone
        // before the second starts.
        standin->kill();
        standin->waitForFinished(5000);
        standin.reset();
    }
    // The name is a global that outlives the fixture, and later tests must not inherit it.
    sessao::usuarioNome.clear();
}

// --- failures before the exchange ----------------------------------------------------------

struct BrokenSetting
{
    const char* key;
    const char* value;
};

class BrokenSettings : public Handshake, public testing::WithParamInterface<BrokenSetting>
{
};

TEST_P(BrokenSettings, ShowOneMessageAndRefuse)
{
    // Started while the settings are still good, so a main module is listening and the refusal can
    // come only from the setting spoiled next.
    startStandin({});
    ASSERT_FALSE(HasFatalFailure());
    writeSettings({{QString::fromLatin1(GetParam().key), QString::fromLatin1(GetParam().value)}});

    ui::ScopedRecordingDialogs dialogs;
    TfrmQVMModulo form;
    EXPECT_FALSE(form.MODULO_LIBERADO());
    // One message, where an absent main module gives two: these failures end the check before the
    // permission message. The size is asserted first because the next line indexes the list.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, kOnlyFromMainModule);
}

// Joined to the run-time folder, the first value would lead out of it.
INSTANTIATE_TEST_SUITE_P(Installation, BrokenSettings,
                         testing::Values(BrokenSetting{"ClasseModuloPrincipal", "../outro"},
                                         BrokenSetting{"ClasseModuloPrincipal", ""},
                                         BrokenSetting{"ChaveAutenticacao", ""}));

TEST_F(Handshake, RuntimeFolderFallsBackToAPrivateFolderOfTheUser)
{
    // Undoes what SetUp set, to reach the fallback; user 1000, for example, gets /tmp/vizid-1000.
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(os::userRuntimeFolder(), QStringLiteral("/tmp/vizid-%1").arg(::geteuid()));

    const QString made = runtime.filePath(QStringLiteral("made"));
    EXPECT_EQ(os::privateFolder(made), made);
    EXPECT_EQ(QFileInfo(made).permissions() & kGroupAndOthers, QFileDevice::Permissions());

    const QString open = runtime.filePath(QStringLiteral("open"));
    // Mode 0755 lets group and others read and enter; an existing folder like that is refused, not
    // tightened.
    ASSERT_EQ(::mkdir(QFile::encodeName(open).constData(), 0755), 0);
    EXPECT_THROW(os::privateFolder(open), os::ChannelError);

    const QString link = runtime.filePath(QStringLiteral("link"));
    // The link leads to the folder accepted above, so it is refused for being a link and not for
    // its target's permissions.
    ASSERT_TRUE(QFile::link(made, link));
    EXPECT_THROW(os::privateFolder(link), os::ChannelError);
}

// --- the module table ----------------------------------------------------------------------

struct ModuleCase
{
    const char* fileName;
    const char* number;
};

class ModuleTable : public Handshake, public testing::WithParamInterface<ModuleCase>
{
};

TEST_P(ModuleTable, MapsTheFileNameInAnyCase)
{
    // Mixed case and stray blanks are deliberate: COMPRAS.EXE must still match the second entry
    // and give 12 without its spaces.
    writeSettings({{QStringLiteral("TabelaModulos"),
                    QStringLiteral("CONTAB.EXE=1; Compras.exe = 12 ;VIZID.EXE=0")}});
    EXPECT_EQ(TfrmQVMModulo::RETORNA_MODULO(QString::fromLatin1(GetParam().fileName)),
              QString::fromLatin1(GetParam().number));
}

// A name not in the table gives 0, the same answer as an entry that says 0. CONTAB also gives 0,
// because the extension is part of the name.
INSTANTIATE_TEST_SUITE_P(Files, ModuleTable,
                         testing::Values(ModuleCase{"contab.exe", "1"},
                                         ModuleCase{"COMPRAS.EXE", "12"},
                                         ModuleCase{"VIZID.EXE", "0"}, ModuleCase{"OUTRO.EXE", "0"},
                                         ModuleCase{"CONTAB", "0"}));

} // namespace
