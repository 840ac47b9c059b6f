// The audit-log session settings and data module on the accounting fixture: the session
// variables the triggers read, the free log lines, the table exclusions, the user lookups.

#include "StartupFixture.h"

#include "common/AppException.h"
#include "data/ConfigPaths.h"
#include "data/Dados_Log.h"
#include "data/LogDBClasse.h"
#include "platform/db/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Fixed values of the program and the machine, so the variables can be read back exactly.
AmbienteLog ambienteFixo(fb::Connection&)
{
    // Ignores the connection it is given, so the values are the same for every caller. descricaoSO
    // is made longer than the session variable holds, to show the cut.
    AmbienteLog a;
    a.caminhoExe = QStringLiteral("/opt/talv/vizid");
    a.nomeExe = QStringLiteral("vizid");
    a.versaoExe = QStringLiteral("1.2.0.0");
    a.computador = QStringLiteral("estacao");
    a.endereco = QStringLiteral("10.0.0.7");
    a.tipoConexao = QStringLiteral("TERMINAL");
    a.usuarioSO = QStringLiteral("joana");
    a.versaoFB = QStringLiteral("LI-V3.0.11 Firebird 3.0");
    a.descricaoSO = QString(300, QLatin1Char('x'));
    return a;
}

class LogDBTest : public StartupTest
{
protected:
    void SetUp() override
    {
        // The order is fixed: the base class sets root and the folder variables, install() writes
        // TALV.INI and copies the databases below root, and start() creates the data modules over
        // them. Each test thus works on its own copy and may delete rows or drop triggers.
        StartupTest::SetUp();
        install({});
        start();
    }
    QString variavel(fb::Connection& c, const char* nome)
    {
        fb::Statement st(c, QStringLiteral("SELECT CONTEXTO_TEXTO(:N) AS V FROM RDB$DATABASE"));
        st.bind(QStringLiteral("N"), QString::fromLatin1(nome));
        return st.fetch() ? st.value(QStringLiteral("V")).toString() : QStringLiteral("<none>");
    }
    // The last free line of the audit trail as "ACAO|TABELA|DB|LOG".
    QString ultimaLinha()
    {
        // The highest PK_LOG_DB counts as the latest line. COALESCE turns a null table into
        // visible text, so it cannot be mistaken for an empty name.
        fb::Statement st(dm->Conexao,
                         QStringLiteral("SELECT FIRST 1 ACAO, COALESCE(TABELA, '<null>') AS T, DB, "
                                        "LOG FROM LOG_DB ORDER BY PK_LOG_DB DESC"));
        if (!st.fetch())
            return QStringLiteral("<none>");
        return QStringList{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                           st.value(3).toString()}
            .join(QLatin1Char('|'));
    }
    int linhas()
    {
        // COUNT(*) without grouping gives one row even for an empty table, so the result of fetch
        // is not tested.
        fb::Statement st(dm->Conexao, QStringLiteral("SELECT COUNT(*) FROM LOG_DB"));
        st.fetch();
        return st.value(0).toInt();
    }
};

TEST_F(LogDBTest, BindingAClosedConnectionSendsTheSessionVariablesAndAnOpenOneDoesNot)
{
    // Proves that a null connection throws; the try block after it only reads the message and
    // would pass silently if nothing were thrown.
    EXPECT_THROW(TLogDB::GetInstance(nullptr), AppException);
    try {
        TLogDB::GetInstance(nullptr);
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Obrigado informar a conexão!!!"));
    }

    // Only the parameters are copied, so this connection starts closed. GetInstance opens it,
    // calls the gathering function and sends the variables.
    fb::Connection fechada(dm->Conexao.params());
    TLogDB::GetInstance(&fechada, ambienteFixo);
    ASSERT_TRUE(fechada.connected());
    // SESSION_COMPUTADOR joins the computer name and its address in parentheses. The header text
    // has 11 characters of prefix and 300 of x, 311 in all, so the cut to 255 leaves 244 of the x.
    const struct
    {
        const char* nome;
        QString valor;
    } casos[] = {
        {"SESSION_WEB", QStringLiteral("N")},
        {"SESSION_PROCESSO_CAM", QStringLiteral("/opt/talv/vizid")},
        {"SESSION_PROCESSO_NOME", QStringLiteral("vizid")},
        {"SESSION_PROCESSO_VRS", QStringLiteral("1.2.0.0")},
        {"SESSION_COMPUTADOR", QStringLiteral("estacao (10.0.0.7)")},
        {"SESSION_TIPOCNX", QStringLiteral("TERMINAL")},
        {"SESSION_USER_SO", QStringLiteral("joana")},
        {"SESSION_CONECTADO_FB", QStringLiteral("LI-V3.0.11 Firebird 3.0")},
        {"SESSION_ADD_HEADER_LOG", (QStringLiteral("Versão SO: ") + QString(300, 'x')).left(255)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(variavel(fechada, c.nome), c.valor) << c.nome;

    // Already connected: bound as it is, nothing sent.
    fb::Connection aberta(dm->Conexao.params());
    aberta.open();
    // Counts the calls of the gathering function: zero shows that an open connection skips the
    // gathering as well as the sending.
    int coletas = 0;
    TLogDB::GetInstance(&aberta, [&](fb::Connection& c) {
        ++coletas;
        return ambienteFixo(c);
    });
    EXPECT_EQ(coletas, 0);
    EXPECT_EQ(variavel(aberta, "SESSION_WEB"), QString());
}

TEST_F(LogDBTest, ANetworkPathOrALibraryIsAWebSession)
{
    // Each of the first two rows meets one condition only: a path that begins with two backslashes
    // but names an .exe, and a local path to a .dll. Either is enough for "S".
    const struct
    {
        const char* caminho;
        const char* nome;
        const char* web;
    } casos[] = {{"\\\\servidor\\talv\\vizid.exe", "vizid.exe", "S"},
                 {"/opt/talv/modulo.dll", "modulo.dll", "S"},
                 {"/opt/talv/vizid", "vizid", "N"}};
    for (const auto& c : casos) {
        // A new closed connection for each row, because an open one would be bound without sending
        // anything.
        fb::Connection conexao(dm->Conexao.params());
        TLogDB::GetInstance(&conexao, [&](fb::Connection& x) {
            AmbienteLog a = ambienteFixo(x);
            a.caminhoExe = QString::fromLatin1(c.caminho);
            a.nomeExe = QString::fromLatin1(c.nome);
            return a;
        });
        EXPECT_EQ(variavel(conexao, "SESSION_WEB"), QString::fromLatin1(c.web)) << c.caminho;
    }
}

TEST_F(LogDBTest, AFailureWhileGatheringSendsNothing)
{
    fb::Connection conexao(dm->Conexao.params());
    EXPECT_THROW(TLogDB::GetInstance(&conexao,
                                     [](fb::Connection&) -> AmbienteLog {
                                         throw std::runtime_error("servidor não responde");
                                     }),
                 std::runtime_error);
    // Gathering runs after the connection has opened, so the exception reaches the caller with the
    // connection left open and SESSION_WEB still unset.
    ASSERT_TRUE(conexao.connected());
    EXPECT_EQ(variavel(conexao, "SESSION_WEB"), QString());
}

TEST_F(LogDBTest, FreeLinesSwitchesAndExclusions)
{
    auto log = TLogDB::GetInstance(&dm->Conexao, ambienteFixo);
    // A text of blanks writes no line. The count shows this, whereas the last line alone could not
    // tell a skipped call from an earlier entry.
    const int antes = linhas();
    log->addTextoLog(QStringLiteral("   "), 3);
    EXPECT_EQ(linhas(), antes);

    // The calls are kept as functions and run one at a time in the loop, so each line is read back
    // while it is still the latest. Text and table name are trimmed and the table is put in
    // capitals: "  cadcli " is stored as CADCLI, and a blank name as null. Without an action the
    // line is a MSG.
    const struct
    {
        std::function<void()> chamada;
        const char* linha;
    } casos[] = {
        {[&] { log->addTextoLog(QStringLiteral(" texto livre "), 3); }, "MSG|<null>|3|texto livre"},
        {[&] { log->addTextoLog(QStringLiteral("gerou"), TAcaoLogDB::EXECUTOU, 1); },
         "EXECUTOU|<null>|1|gerou"},
        {[&] {
             log->addTextoLog(QStringLiteral("tabela"), TAcaoLogDB::TABDEF,
                              QStringLiteral("  cadcli "), 3);
         },
         "TABDEF|CADCLI|3|tabela"},
        {[&] { log->addTextoLog(QStringLiteral("sem tabela"), TAcaoLogDB::TABDEF, "  ", 3); },
         "TABDEF|<null>|3|sem tabela"},
        // A text with an apostrophe travels as a parameter.
        {[&] { log->addTextoLog(QStringLiteral("d'água"), 2); }, "MSG|<null>|2|d'água"},
    };
    for (const auto& c : casos) {
        c.chamada();
        EXPECT_EQ(ultimaLinha(), QString::fromUtf8(c.linha));
    }

    log->logLigado();
    EXPECT_EQ(variavel(dm->Conexao, "SESSION_LOG"), QStringLiteral("S"));
    // The setters can be chained. The user name is trimmed, while the CPF travels as given,
    // punctuation included.
    log->logDesligado().logNomeUsuarioTALV(QStringLiteral(" JOANA ")).logCpfUsuarioTALV("1-2");
    EXPECT_EQ(variavel(dm->Conexao, "SESSION_LOG"), QStringLiteral("N"));
    EXPECT_EQ(variavel(dm->Conexao, "SESSION_USER"), QStringLiteral("JOANA"));
    EXPECT_EQ(variavel(dm->Conexao, "SESSION_CPF"), QStringLiteral("1-2"));

    // Names are put in capitals with a semicolon on both sides, so ;DESDIS; can be found without
    // matching part of a longer name. Removing RECDIS from ;RECDIS;DESDIS; leaves ;DESDIS;.
    log->addTabelaIgnoraLog(QStringLiteral("recdis")).addTabelaIgnoraLog(QStringLiteral("desdis"));
    EXPECT_EQ(variavel(dm->Conexao, "SESSION_EXCEPT_TABLES"), QStringLiteral(";RECDIS;DESDIS;"));
    log->removeTabelaIgnoraLog(QStringLiteral("RECDIS"));
    log->removeTabelaIgnoraLog(QStringLiteral("-DESDIS")); // already a removal: nothing sent
    EXPECT_EQ(variavel(dm->Conexao, "SESSION_EXCEPT_TABLES"), QStringLiteral(";DESDIS;"));
    // A removal without a name clears the whole list, down to a single semicolon.
    log->removeTabelaIgnoraLog(QString());
    EXPECT_EQ(variavel(dm->Conexao, "SESSION_EXCEPT_TABLES"), QStringLiteral(";"));
}

TEST_F(LogDBTest, TheUserIsResolvedByExactLoginOrName)
{
    // Rows 103, 104 and 106 have no CPF digits in three ways: punctuation only, null and empty
    // text. Rows 104 and 106 also precede the row that shares their login or name, so simply
    // taking the first match would lose the CPF.
    for (const char* sql :
         {"INSERT INTO SENHA (PK_SENHA, DB, LOGIN, NOME, CPF) VALUES (101, 1, 'JOANA', "
          "'Joana Lima', '111.222.333-44')",
          "INSERT INTO SENHA (PK_SENHA, DB, LOGIN, NOME, CPF) VALUES (102, 1, 'PEDRO', "
          "'Pedro Souza', '555.666.777-88')",
          "INSERT INTO SENHA (PK_SENHA, DB, LOGIN, NOME, CPF) VALUES (103, 1, 'SEMCPF', "
          "'Sem Cpf', '..-')",
          // One login, and one name, twice: the row without a CPF comes first.
          "INSERT INTO SENHA (PK_SENHA, DB, LOGIN, NOME, CPF) VALUES (104, 1, 'DUPLO', "
          "'Duplo Sem', NULL)",
          "INSERT INTO SENHA (PK_SENHA, DB, LOGIN, NOME, CPF) VALUES (105, 1, 'DUPLO', "
          "'Duplo Com', '222.333.444-55')",
          "INSERT INTO SENHA (PK_SENHA, DB, LOGIN, NOME, CPF) VALUES (106, 1, 'MARIA1', "
          "'Maria Dupla', '')",
          "INSERT INTO SENHA (PK_SENHA, DB, LOGIN, NOME, CPF) VALUES (107, 1, 'MARIA2', "
          "'Maria Dupla', '333.444.555-66')"})
        fb::Statement(dm->Conexao, QString::fromLatin1(sql)).execute();
    TdmLog log;
    // Constructing the module also sets the global pointer dmLog to it.
    EXPECT_EQ(dmLog, &log);
    // Not connected: only what is given is taken.
    log.setUsuarioCPF(QStringLiteral("JOANA"), QString(), QString());
    // A login alone has to be looked up, so without a connection it leaves the active user empty.
    EXPECT_EQ(log.usuarioAtivo(), QString());
    // Name and CPF are both given, so no lookup is needed; the name is trimmed and the CPF keeps
    // its punctuation.
    log.setUsuarioCPF(QStringLiteral("X"), QStringLiteral(" Ana "), QStringLiteral("123.456-7"));
    EXPECT_EQ(log.usuarioAtivo(), QStringLiteral("Ana"));
    EXPECT_EQ(log.usuarioCPF(), QStringLiteral("123.456-7"));

    ASSERT_TRUE(log.BDLog.open());
    // The registry's entity is set on connecting.
    EXPECT_EQ(variavel(log.BDLog, "_DB"), QString::number(dm->Cadcli->DB()));
    // A CPF that is given wins over the stored one: JOANA with 999 takes the name from her row but
    // keeps 999. Names match without regard to case, and a name that is given stays as typed:
    // PEDRO SOUZA finds the CPF of Pedro Souza and remains in capitals.
    const struct
    {
        const char* login;
        const char* nome;
        const char* cpf;
        const char* usuario; // resolved; "-" when nothing changes
        const char* cpfResolvido;
    } casos[] = {
        {"JOANA", "", "999", "Joana Lima", "999"},
        {"PEDRO", "Pedro Souza", "", "Pedro Souza", "555.666.777-88"},
        {"JOANA", "", "", "Joana Lima", "111.222.333-44"},
        {"", "PEDRO SOUZA", "", "PEDRO SOUZA", "555.666.777-88"},
        {"%", "", "", "-", "-"}, // a wildcard is no pattern
        {"_OANA", "", "", "-", "-"},
        {"", "%", "", "-", "-"},
        {"", "Ana", "..-", "-", "-"}, // punctuation alone is no CPF
        {"SEMCPF", "", "", "-", "-"}, // a row without CPF digits gives nothing
        // Of two rows of one login or name, the one with a CPF is taken.
        {"DUPLO", "", "", "Duplo Com", "222.333.444-55"},
        {"DUPLO", "", "9", "Duplo Com", "9"},
        {"", "Maria Dupla", "", "Maria Dupla", "333.444.555-66"},
    };
    for (const auto& c : casos) {
        // Sets a known user before each case, so a lookup that finds nothing can be told from one
        // that clears the user or keeps the result of the previous case.
        log.setUsuarioCPF(QStringLiteral("X"), QStringLiteral("Antes"), QStringLiteral("0"));
        log.setUsuarioCPF(QString::fromLatin1(c.login), QString::fromLatin1(c.nome),
                          QString::fromLatin1(c.cpf));
        const bool muda = QLatin1String(c.usuario) != QLatin1String("-");
        EXPECT_EQ(log.usuarioAtivo(), muda ? QString::fromLatin1(c.usuario) : "Antes") << c.login;
        EXPECT_EQ(log.usuarioCPF(), muda ? QString::fromLatin1(c.cpfResolvido) : "0") << c.login;
    }

    EXPECT_EQ(log.getUsuarioCPF(QStringLiteral("Maria Dupla"), QString()).toString(),
              QStringLiteral("333.444.555-66"));
    // The last case of the table left Maria Dupla active, so this different name has to be looked
    // up; its CPF is then the one kept for the next call.
    EXPECT_EQ(log.getUsuarioCPF(QStringLiteral("Joana Lima"), QString()).toString(),
              QStringLiteral("111.222.333-44"));
    // The same user in other letters: the stored CPF, without a query.
    fb::Statement(dm->Conexao, QStringLiteral("DELETE FROM SENHA")).execute();
    // The table is empty by now, so a query could not give this answer.
    EXPECT_EQ(log.getUsuarioCPF(QStringLiteral("JOANA LIMA"), QString()).toString(),
              QStringLiteral("111.222.333-44"));
    // A name other than the kept one is looked up again, and with no rows left the result is null.
    EXPECT_TRUE(log.getUsuarioCPF(QStringLiteral("Outro"), QString()).isNull());
}

TEST_F(LogDBTest, TheModulePreparesTheInsertAndAsksForTheTriggerOncePerDatabase)
{
    TdmLog log;
    EXPECT_FALSE(log.BDLog.connected());
    // The fixture holds several entities: the insert names the entity and takes a new key.
    EXPECT_TRUE(log.sqlLog.sql().startsWith(
        QStringLiteral("INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, CPF")));
    EXPECT_TRUE(log.sqlLog.sql().endsWith(QStringLiteral("')")));
    EXPECT_EQ(log.sqlLog.params().byName(QStringLiteral("PK_LOG_DB")).value.toInt(), -1);
    EXPECT_EQ(log.sqlLog.params().byName(QStringLiteral("DB")).value.toInt(), dm->Cadcli->DB());
    EXPECT_EQ(log.ConexaoProjeto(), &dm->Conexao);

    ASSERT_TRUE(log.BDLog.open());
    log.cdsPesq.open();
    EXPECT_TRUE(log.cdsPesq.sql().startsWith(QStringLiteral("SELECT ID, DATA, HORA")));
    log.cdsPesq.close();
    // The first open supplied the default query. A text set by the caller must survive the next
    // open, so the default may not be put back over it.
    log.cdsPesq.setSql(QStringLiteral("SELECT ID FROM LOG_DB WHERE ID = -1"));
    log.cdsPesq.open();
    EXPECT_EQ(log.cdsPesq.sql(), QStringLiteral("SELECT ID FROM LOG_DB WHERE ID = -1"));

    if (!dm->Conexao.connected())
        dm->Conexao.open();
    // This global name is what logPorTriggers sends as SESSION_USER. It outlives the test and is
    // therefore cleared at the end.
    sessao::usuarioNome = QStringLiteral("JOANA");
    ASSERT_TRUE(log.logPorTriggers());
    EXPECT_EQ(variavel(dm->Conexao, "SESSION_USER"), QStringLiteral("JOANA"));
    // The answer is kept for the path: dropping the trigger changes nothing.
    fb::Statement(dm->Conexao, QStringLiteral("DROP TRIGGER TLOG_CADCLI")).execute();
    EXPECT_TRUE(log.logPorTriggers());
    sessao::usuarioNome.clear();
}

// The folder of "system.ini": the executable's, or in terminal mode of the suite's own
// installations the user's private copy, found without the exception handler and without the
// install-folder key.
TEST_F(LogDBTest, TheSystemIniFolderIsThePrivateCopyOnlyInTheSuitesTerminalInstallations)
{
    int installs = 0;
    setExceptionHandlerInstaller([&installs] { ++installs; });
    // ASSERT_TRUE returns from the enclosing function, so a failed open leaves only this lambda.
    // The file is closed when the lambda ends, before camIniUsr reads it, and Truncate lets a
    // later call replace TALV.INI completely.
    const auto escreve = [](const QString& caminho, const QByteArray& texto) {
        QDir().mkpath(QFileInfo(caminho).path());
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(texto);
    };
    const QByteArray terminal = "[TALV]\r\nTERMINAL_SERVICES=S\r\n"
                                "TERMINAL_SERVICES_INSTALL_QUORVANE_CIDADE_TALV_EXES=S\r\n";
    TdmLog log;
    const QString suite = root + QStringLiteral("/TALV_8/exe/");
    escreve(suite + QStringLiteral("TALV.INI"), terminal);
    escreve(suite + QStringLiteral("system.ini"), "[SYS]\r\n");
    // Replaces the folder chosen by the fixture. The module was built before this line, so the
    // folder is read when camIniUsr is called.
    qputenv("VIZID_INI_DIR", suite.toUtf8());
    // XDG_CONFIG_HOME points to the home folder below root, so the private copy belongs there,
    // under the name of the installation folder.
    const QString copia = root + QStringLiteral("/home/Quorvane/TALV_8/");
    EXPECT_EQ(log.camIniUsr(), copia);
    // The test wrote system.ini only into the installation folder, so camIniUsr itself must have
    // made this copy.
    EXPECT_TRUE(QFileInfo::exists(copia + QStringLiteral("system.ini")));

    escreve(suite + QStringLiteral("TALV.INI"), "[TALV]\r\nTERMINAL_SERVICES=N\r\n");
    // The same module now gives the other folder, so the earlier answer was not kept.
    EXPECT_EQ(log.camIniUsr(), suite);

    // Outside the suite's folders the executable's folder answers, terminal mode or not.
    if (!root.toUpper().contains(QLatin1String("TALV"))) {
        // The scratch path may itself contain TALV and would then pass for a suite folder, so this
        // case runs only when it does not.
        const QString outra = root + QStringLiteral("/outra/exe/");
        escreve(outra + QStringLiteral("TALV.INI"), terminal);
        escreve(outra + QStringLiteral("system.ini"), "[SYS]\r\n");
        qputenv("VIZID_INI_DIR", outra.toUtf8());
        EXPECT_EQ(log.camIniUsr(), outra);
    }
    EXPECT_EQ(installs, 0);
    // The installer refers to the local counter, so it is removed before the counter goes out of
    // scope.
    setExceptionHandlerInstaller({});
}

TEST_F(LogDBTest, AMissingYearDatabaseIsToldAndTheConnectionFails)
{
    TdmLog log;
    // The module already exists when the year changes from 2025 to 2030, so the failure below
    // shows that TALV.INI is read when BDLog opens. The year also forms the file name in the
    // message, TALV2030.FDB.
    writeTalvIni(QStringLiteral("[TALV]\r\nAno=2030\r\nCaminho_Base_Dados={T}/dados/\r\n"));
    EXPECT_ANY_THROW(log.BDLog.open());
    EXPECT_FALSE(log.BDLog.connected());
    // Stops the test when no dialog was recorded, since calling back() on an empty container is
    // undefined.
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.back().caption, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(
        dialogs->messages.back().text,
        QStringLiteral("Base de Dados do sistema não encontrada TALV2030.FDB!!! Verifique..."));
    EXPECT_EQ(dialogs->messages.back().icon, ui::Icon::Error);
}

} // namespace
