/*
 * Checks the handler that receives the application's uncaught exceptions: how it gets installed,
 * which boxes it shows, when it reconnects and what it does if showing a box fails. A test
 * prepares the installation with install, calls start if it needs the data module, then calls
 * getCaminhoIni, which sets the event, and finally passes exceptions in through handle. The boxes
 * are recorded in dialogs, and a changed attachment number proves a reconnect. Installer and event
 * are global, so SetUp and TearDown reset them.
 */
#include "StartupFixture.h"

#include "data/ConfigPaths.h"
#include "data/Encerramento.h"
#include "data/TfrmAppException.h"
#include "data/TratamentoExcecao.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/db/Statement.h"
#include "support/QtPrinters.h"

#include <QFile>

namespace {

// Serves as the module's password and as the text that must not turn up in the parameters box, so
// it has to be something that would not occur there anyway.
const QString kPassword = QStringLiteral("s!nh");
// No error code goes with this text: the wording alone makes the handler treat the failure as a
// lost connection.
const QString kConnectionLost =
    QStringLiteral("Unable to complete network request to host \"srv\"");
const QString kConnectionLostText =
    QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + kConnectionLost;

// Takes the exception by its concrete type, so that the handler can still tell the classes apart
// when it rethrows; going through a base class would cut the object down to that base.
template <typename E> std::exception_ptr failure(E e)
{
    return std::make_exception_ptr(std::move(e));
}

// The running installation with the handler installed, as start-up leaves it; the module's
// password is set so that its masking shows.
class HandlerTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // This only registers the installer. The event stays empty until a test looks up the INI
        // folder.
        setExceptionHandlerInstaller(&instalaTratamentoExcecao);
        setEventoExcecaoAplicacao(nullptr);
        useSettings(QStringLiteral("[VIZID]\r\nSenhaBanco=") + kPassword + QStringLiteral("\r\n"));
    }

    void TearDown() override
    {
        setExceptionHandlerInstaller(nullptr);
        setEventoExcecaoAplicacao(nullptr);
        StartupTest::TearDown();
    }

    // Replaces the whole file, so a test that calls it again loses the password that SetUp wrote.
    void useSettings(const QString& text)
    {
        QFile file(root + QStringLiteral("/vizid.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        ini::Settings::useFile(file.fileName());
    }

    // The attachment's number: a reconnect gives a new one.
    int attachmentId()
    {
        // rdb$database holds exactly one row, which makes the query return a single value.
        fb::Statement st(dm->Conexao,
                         QStringLiteral("select current_connection from rdb$database"));
        EXPECT_TRUE(st.fetch());
        return st.value(0).toInt();
    }

    // Needs the event to be set, so getCaminhoIni has to run first.
    void handle(std::exception_ptr e) { eventoExcecaoAplicacao()(e); }

    QStringList texts()
    {
        QStringList out;
        for (const ui::Message& m : dialogs->messages)
            out.append(m.text);
        return out;
    }
};

TEST_F(HandlerTest, TheFirstLookupOfTheIniFolderInstallsIt)
{
    install({});
    EXPECT_FALSE(eventoExcecaoAplicacao());
    getCaminhoIni(QStringLiteral("TALV.INI"));
    ASSERT_TRUE(eventoExcecaoAplicacao());
    ASSERT_TRUE(frmAppException);
    TfrmAppException* const first = frmAppException;

    // The text shown is chosen by the error code; the exception's own message, violation, does not
    // appear.
    handle(failure(EIBInterBaseError(335544665, QStringLiteral("violation"))));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs->messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(dialogs->messages[0].text,
              QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado"));

    // Later lookups set the event again on the same handler.
    setEventoExcecaoAplicacao(nullptr);
    getCaminhoIni(QStringLiteral("TALV.INI"));
    EXPECT_TRUE(eventoExcecaoAplicacao());
    EXPECT_EQ(frmAppException, first);
}

TEST_F(HandlerTest, TheExcludedModuleGoesWithoutIt)
{
    // Written before the lookup, which compares the excluded module with the running program's own
    // name and then leaves the event empty.
    useSettings(QStringLiteral("[VIZID]\r\nModuloExcluido=") + getNomeExe() +
                QStringLiteral("\r\n"));
    install({});
    getCaminhoIni(QStringLiteral("TALV.INI"));
    EXPECT_FALSE(eventoExcecaoAplicacao());
}

TEST_F(HandlerTest, ADatasetLosingItsConnectionShowsTheMaskedParametersAndReconnects)
{
    install({});
    start();
    getCaminhoIni(QStringLiteral("TALV.INI"));
    // Read before the failure, because connected() alone would also be true if the old connection
    // had simply stayed open.
    const int before = attachmentId();
    ASSERT_EQ(dm->Conexao.params().password, kPassword);

    handle(failure(ds::DatabaseError(kConnectionLost)));
    ASSERT_EQ(dialogs->messages.size(), 2u) << texts().join(QStringLiteral(" | "));
    EXPECT_EQ(dialogs->messages[0].text, kConnectionLostText);
    const ui::Message& parameters = dialogs->messages[1];
    EXPECT_EQ(parameters.caption, QStringLiteral("Atenção"));
    EXPECT_EQ(parameters.icon, ui::Icon::Information);
    EXPECT_TRUE(parameters.text.contains(QStringLiteral("Database=") + exercisePath()))
        << parameters.text;
    // User name and password get the same row of asterisks, so not even their lengths show.
    EXPECT_TRUE(parameters.text.contains(QStringLiteral("Password=***********")));
    EXPECT_TRUE(parameters.text.contains(QStringLiteral("User_Name=***********")));
    EXPECT_FALSE(parameters.text.contains(kPassword));
    EXPECT_FALSE(parameters.text.contains(QStringLiteral("MNHAWMO1")));

    EXPECT_TRUE(dm->Conexao.connected());
    EXPECT_NE(attachmentId(), before);
}

TEST_F(HandlerTest, TheDataAccessLayerReconnectsWithoutTheParameters)
{
    install({});
    start();
    getCaminhoIni(QStringLiteral("TALV.INI"));
    const int before = attachmentId();
    // Differs from the dataset failure in two ways: the class is fb::Error, which brings no
    // parameters box, and the text starts in lower case and is still recognised as a lost
    // connection.
    handle(failure(fb::Error(QStringLiteral("unable to complete the request"))));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!unable to complete the request"));
    EXPECT_NE(attachmentId(), before);
}

TEST_F(HandlerTest, AReconnectThatFailsAgainIsReportedOnceWithoutLooping)
{
    install({});
    start();
    getCaminhoIni(QStringLiteral("TALV.INI"));
    int attempts = 0;
    // Runs ahead of each attempt to connect, so it counts the attempts and makes them fail at the
    // same time.
    dm->Conexao.setBeforeConnect([&](fb::ConnectionParams&) {
        ++attempts;
        throw ds::DatabaseError(kConnectionLost);
    });
    handle(failure(ds::DatabaseError(kConnectionLost)));
    EXPECT_EQ(attempts, 1);
    // The failure, the parameters, then the reconnect's own failure, which does not reconnect.
    ASSERT_EQ(dialogs->messages.size(), 3u) << texts().join(QStringLiteral(" | "));
    EXPECT_EQ(dialogs->messages[0].text, kConnectionLostText);
    EXPECT_TRUE(dialogs->messages[1].text.startsWith(QStringLiteral("DriverID=FB")));
    EXPECT_EQ(dialogs->messages[2].text, kConnectionLostText);
    EXPECT_FALSE(dm->Conexao.connected());

    // A reconnect refused by the server shows its message, whatever its code.
    dialogs->messages.clear();
    dm->Conexao.setBeforeConnect([](fb::ConnectionParams&) {
        throw fb::Error(QStringLiteral("connection refused"), 335544721);
    });
    // Two boxes are expected: the lost connection, then the reconnect's own message without the
    // heading put before the first one.
    handle(failure(fb::Error(QStringLiteral("Unable to complete network request"))));
    ASSERT_EQ(dialogs->messages.size(), 2u) << texts().join(QStringLiteral(" | "));
    EXPECT_EQ(dialogs->messages[1].text, QStringLiteral("connection refused"));
}

TEST_F(HandlerTest, AReconnectThatEndsTheProgramPassesThrough)
{
    install({});
    start();
    getCaminhoIni(QStringLiteral("TALV.INI"));
    // Ending the program works by throwing ProgramaEncerrado. If the handler caught it like any
    // other failure during the reconnect, the program would go on running and the exit code 3
    // would be lost.
    dm->Conexao.setBeforeConnect([](fb::ConnectionParams&) { encerraPrograma(3); });
    try {
        handle(failure(fb::Error(QStringLiteral("Unable to complete network request"))));
        FAIL() << "the end of the program was swallowed";
    } catch (const ProgramaEncerrado& end) {
        EXPECT_EQ(end.exitCode, 3);
    }
}

TEST_F(HandlerTest, WithoutTheDataModuleNothingFollowsTheMessage)
{
    install({});
    getCaminhoIni(QStringLiteral("TALV.INI"));
    // start was not called, so there is no connection to describe or reopen, and the box with the
    // message is all that appears.
    ASSERT_EQ(dm, nullptr);
    handle(failure(ds::DatabaseError(kConnectionLost)));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, kConnectionLostText);
}

// The engine's failure shows its message; the InterBase class with the same code, which the code
// table lacks, only goes to standard error.
TEST_F(HandlerTest, AnInterBaseCodeWithoutTextGoesToStandardErrorOnly)
{
    install({});
    start();
    getCaminhoIni(QStringLiteral("TALV.INI"));
    long code = 0;
    QString message;
    try {
        // A real failure supplies the code and message, which are then sent again in the other
        // exception class, so that only the class differs between the two cases.
        fb::Statement(dm->Conexao, QStringLiteral("select * from NAO_EXISTE")).execute();
        ADD_FAILURE() << "the table exists";
    } catch (const fb::Error& e) {
        code = e.gdscode();
        message = e.message();
        // Called inside the catch block, because std::current_exception is empty once the block is
        // left.
        handle(std::current_exception());
    }
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, message);

    dialogs->messages.clear();
    testing::internal::CaptureStderr();
    handle(failure(EIBInterBaseError(code, message)));
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_NE(written.find("335544569"), std::string::npos) << written;
    EXPECT_NE(written.find("NAO_EXISTE"), std::string::npos) << written;
}

// Dialogs that fail, or that run the handler again while their box is up.
class FaultyDialogs : public ui::Dialogs
{
public:
    explicit FaultyDialogs(bool reenter) : reenter_(reenter) {}
    ui::Button message(const ui::Message& message) override
    {
        // Counted before the throw, so a box that fails is included.
        ++shown;
        if (!reenter_)
            throw std::runtime_error("no screen");
        // Each box raises another failure, as a repeating event could.
        frmAppException->AppException(failure(AppException(message.text + QLatin1Char('+'))));
        return ui::Ok;
    }
    int shown = 0;

private:
    bool reenter_;
};

TEST_F(HandlerTest, AFailureInsideTheHandlerStaysThere)
{
    install({});
    getCaminhoIni(QStringLiteral("TALV.INI"));
    for (const bool reenter : {false, true}) {
        auto owned = std::make_unique<FaultyDialogs>(reenter);
        FaultyDialogs* const boxes = owned.get();
        std::unique_ptr<ui::Dialogs> previous = ui::setDialogs(std::move(owned));
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(handle(failure(AppException(QStringLiteral("primeira")))));
        const std::string written = testing::internal::GetCapturedStderr();
        // Puts the recording dialogs back and keeps the faulty ones alive, because boxes still
        // points to them in the check below.
        const std::unique_ptr<ui::Dialogs> used = ui::setDialogs(std::move(previous));
        // Each box raises a further failure with one more + at the end of its text. The first,
        // second and third open a box, while the fourth opens none, which ends the recursion at 3.
        // When the box itself throws, the count stops at 1. Something reaches standard error in
        // both rounds.
        EXPECT_EQ(boxes->shown, reenter ? 3 : 1) << reenter;
        EXPECT_FALSE(written.empty()) << reenter;
    }
}

} // namespace
