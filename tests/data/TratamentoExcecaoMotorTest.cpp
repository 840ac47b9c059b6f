#include "StartupFixture.h"

#include "data/ClasseCadcli.h"
#include "data/ConfigPaths.h"
#include "data/Encerramento.h"
#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "data/TfrmAppException.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Statement.h"
#include "support/QtPrinters.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

// What the user sees when the running module meets real failures of the engine and of the
// in-memory datasets: each case makes the failure happen on the started installation and hands
// it to the installed handler, as the event dispatch does.

namespace {

// A TCP port of this machine that nothing listens on: bound once, then given back.
int closedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0)
        ::close(s);
    return port;
}

class RealFailures;

// One box of the handler: its caption and icon, and its text, which is the fixed text alone,
// the fixed text followed by the failure's own message, or a text that only starts so.
enum class Then { Nothing, TheMessage, AnyText };

struct Box
{
    const char* caption;
    ui::Icon icon;
    const char* text;
    Then then = Then::Nothing;
};

struct EngineCase
{
    const char* name;
    void (*prepare)(RealFailures&); // null: nothing to prepare
    void (*provoke)(RealFailures&); // the operation that fails
    const char* mentions;           // a word of the failure's own message
    std::vector<Box> boxes;
    bool reopened; // Conexao of dm was closed and opened again
    bool endsProgram = false;
};

void PrintTo(const EngineCase& c, std::ostream* os)
{
    *os << c.name;
}

class RealFailures : public StartupTest, public testing::WithParamInterface<EngineCase>
{
public:
    void SetUp() override
    {
        StartupTest::SetUp();
        setExceptionHandlerInstaller(&instalaTratamentoExcecao);
        setEventoExcecaoAplicacao(nullptr);
        install({});
        start();
        getCaminhoIni(QStringLiteral("TALV.INI"));
        port = closedPort();
        ASSERT_NE(port, 0) << "no free TCP port on the loopback interface";
    }

    void TearDown() override
    {
        setExceptionHandlerInstaller(nullptr);
        setEventoExcecaoAplicacao(nullptr);
        StartupTest::TearDown();
    }

    void useTalvIni(const QString& text) { writeTalvIni(text); }

    void execute(const char* sql) { fb::Statement(dm->Conexao, QString::fromUtf8(sql)).execute(); }

    // The exercise's database on a server that does not answer.
    void openOnTheDeadServer()
    {
        fb::ConnectionParams params = testsupport::embedded(exercisePath());
        params.server = QStringLiteral("127.0.0.1");
        params.port = port;
        fb::Connection(params).open();
    }

    // The attachment's number: a reconnect gives a new one.
    int attachmentId()
    {
        fb::Statement st(dm->Conexao,
                         QStringLiteral("select current_connection from rdb$database"));
        EXPECT_TRUE(st.fetch());
        return st.value(0).toInt();
    }

    int port = 0;
};

TEST_P(RealFailures, ShowWhatTheUserSees)
{
    const EngineCase& c = GetParam();
    if (c.prepare)
        c.prepare(*this);
    const int before = attachmentId();

    std::exception_ptr failure;
    QString message;
    try {
        c.provoke(*this);
        FAIL() << "the operation did not fail";
    } catch (const fb::Error& e) {
        failure = std::current_exception();
        message = e.message();
    } catch (const ds::DatabaseError& e) {
        failure = std::current_exception();
        message = e.message();
    }
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.mentions))) << message;

    const auto handle = [&] { eventoExcecaoAplicacao()(failure); };
    if (c.endsProgram)
        EXPECT_THROW(handle(), ProgramaEncerrado);
    else
        EXPECT_NO_THROW(handle());

    const std::vector<ui::Message>& shown = dialogs->messages;
    QStringList texts;
    for (const ui::Message& m : shown)
        texts << m.text;
    ASSERT_EQ(shown.size(), c.boxes.size()) << texts.join(QStringLiteral(" | "));
    for (size_t i = 0; i < shown.size(); ++i) {
        const Box& box = c.boxes[i];
        EXPECT_EQ(shown[i].caption, QString::fromUtf8(box.caption)) << i;
        EXPECT_EQ(shown[i].icon, box.icon) << i;
        const QString text = QString::fromUtf8(box.text);
        if (box.then == Then::AnyText)
            EXPECT_TRUE(shown[i].text.startsWith(text)) << i << ": " << shown[i].text;
        else
            EXPECT_EQ(shown[i].text, box.then == Then::TheMessage ? text + message : text) << i;
    }

    const bool reopened = dm->Conexao.connected() && attachmentId() != before;
    EXPECT_EQ(reopened, c.reopened);
}

const char* const kAtencao = "Atenção";
constexpr auto kInfo = ui::Icon::Information;
const char* const kConnectionFailure = "FALHA DE CONEXÃO. TENTE NOVAMENTE!!";

INSTANTIATE_TEST_SUITE_P(
    Cases, RealFailures,
    testing::Values(
        // The registry of an older database that lacks a column it reads.
        EngineCase{"ColumnMissingFromTheRegistry",
                   nullptr,
                   [](RealFailures& t) {
                       t.execute("alter table CADCLI drop ENDERE");
                       TCadCli registro(dm->Conexao, -1);
                   },
                   "ENDERE",
                   {{kAtencao, kInfo, "", Then::TheMessage}},
                   false},
        EngineCase{"UnknownTable",
                   nullptr,
                   [](RealFailures& t) { t.execute("select * from NAO_EXISTE"); },
                   "NAO_EXISTE",
                   {{kAtencao, kInfo, "", Then::TheMessage}},
                   false},
        EngineCase{"PrimaryKeyViolation",
                   nullptr,
                   [](RealFailures& t) {
                       t.execute("insert into PARAMVIZID (CODIGO, USA_FUNDO) values (1, 'N')");
                   },
                   "PK_PARAMVIZID",
                   {{kAtencao, kInfo, "", Then::TheMessage}},
                   false},
        // The server does not answer: the connection is closed and opened again at once.
        EngineCase{"ServerThatDoesNotAnswer",
                   nullptr,
                   [](RealFailures& t) { t.openOnTheDeadServer(); },
                   "Unable to complete network request",
                   {{kAtencao, kInfo, kConnectionFailure, Then::TheMessage}},
                   true},
        // The reopen fails the same way: reported once more, without another reconnect.
        EngineCase{"ReopenThatFailsAgain",
                   [](RealFailures& t) {
                       const int port = t.port;
                       dm->Conexao.setBeforeConnect([port](fb::ConnectionParams& params) {
                           params.server = QStringLiteral("127.0.0.1");
                           params.port = port;
                       });
                   },
                   [](RealFailures& t) { t.openOnTheDeadServer(); },
                   "Unable to complete network request",
                   {{kAtencao, kInfo, kConnectionFailure, Then::TheMessage},
                    {kAtencao, kInfo,
                     "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request",
                     Then::AnyText}},
                   false},
        // The installation names the server that went away: the reopen's database test finds
        // no database and ends the program, naming the database and the engine's reason.
        EngineCase{"ServerGoneForTheReopen",
                   [](RealFailures& t) {
                       t.useTalvIni(
                           QStringLiteral("[TALV]\r\nAno=2025\r\nServidor=127.0.0.1/%1\r\n"
                                          "SO_Servidor=LINUX\r\nCaminho_Base_Dados={T}/dados/\r\n")
                               .arg(t.port));
                   },
                   [](RealFailures& t) { t.openOnTheDeadServer(); },
                   "Unable to complete network request",
                   {{kAtencao, kInfo, kConnectionFailure, Then::TheMessage},
                    {"Erro na Base de Dados", ui::Icon::Error,
                     "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r"
                     "127.0.0.1/",
                     Then::AnyText}},
                   false,
                   true},
        // A field the client dataset does not have.
        EngineCase{"FieldMissingFromAClientDataset",
                   nullptr,
                   [](RealFailures&) {
                       TFDQuery sqlCliente(&dm->Conexao);
                       ds::Provider dspCliente(sqlCliente);
                       TClientDataSet cdsCliente;
                       cdsCliente.setName(QStringLiteral("cdsCliente"));
                       cdsCliente.setProvider(&dspCliente);
                       cdsCliente.setCommandText(QStringLiteral("SELECT * FROM CADCLI"));
                       cdsCliente.open();
                       cdsCliente.value(QStringLiteral("NOME_FANTASIA"));
                   },
                   "NOME_FANTASIA",
                   {{"ERRO DE ESTRUTURA", kInfo,
                     "O Campo \"NOME_FANTASIA\" não foi encontrado na tabela cdsCliente!! "
                     "\rAtualize a estrutura dos arquivos!!!\rComo: \"Módulo Principal\"- Menu "
                     "\"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\rCaso a atualização "
                     "não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" "
                     "pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site."}},
                   false}),
    [](const testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.name); });

} // namespace
