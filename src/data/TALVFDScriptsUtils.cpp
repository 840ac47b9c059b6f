/*
 * Administers one Firebird database: it reads versions and attachments, runs SQL scripts, and does
 * sweep, validation, backup and restore through the server's services. The configured target text
 * is first split into server, port and database, which the service calls and script runs use,
 * while the other connections take the text whole. One connection object is shared by the queries
 * and the scripts, and changing its parameters closes it, so each operation opens it again. Call
 * setParamsConfig after changing the configuration, because the split values are refreshed only
 * there. Error texts stay in members, separate for scripts, validation, backup and restore.
 */
#include "data/TALVFDScriptsUtils.h"

#include "data/InstallationSettings.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Release of the server by a name its version text contains (compared in upper case).
struct VersaoServidor
{
    const char* contido;
    const char* descricao;
    const char* sigla;
    const char* clienteExigido;
};

// Searched from the top, and the first match wins. An empty last column means the table states no
// client requirement.
constexpr VersaoServidor kVersoesServidor[] = {
    {"FireBird 1.0", "FireBird 1.0", "FB10", ""},
    {"FireBird 1.5", "FireBird 1.5", "FB15", ""},
    {"FireBird 2.0", "FireBird 2.0", "FB20", ""},
    {"FireBird 2.1", "FireBird 2.1", "FB21", ""},
    {"FireBird 2.5", "FireBird 2.5", "FB25", "2.5.9.27139"},
    {"FireBird 3.0", "FireBird 3.0", "FB30", ""},
    {"FireBird 4.0", "FireBird 4.0", "FB40", ""},
    {"FireBird 5.0", "FireBird 5.0", "FB50", "5.0.0.0"},
};

// Release of the database by its on-disk structure.
struct VersaoODS
{
    // Major and minor joined by a dot, compared as exact text.
    const char* ods;
    const char* descricao;
    const char* sigla;
};

constexpr VersaoODS kVersoesODS[] = {
    {"10.0", "FireBird 1.0", "FB10"}, {"10.1", "FireBird 1.5", "FB15"},
    {"11.0", "FireBird 2.0", "FB20"}, {"11.1", "FireBird 2.1", "FB21"},
    {"11.2", "FireBird 2.5", "FB25"}, {"12.0", "FireBird 3.0", "FB30"},
    {"13.0", "FireBird 4.0", "FB40"}, {"13.1", "FireBird 5.0", "FB50"},
};

// The suite's main executable, looked for among the attached programs.
const QString kExecutavelSuite = QStringLiteral("TALV8.EXE");

// Joins messages with a carriage return and no trailing separator: "a" then "b" gives "a\rb".
// Empty messages add nothing.
void acrescenta(QString& texto, const QString& mensagem)
{
    if (mensagem.isEmpty())
        return;
    if (!texto.isEmpty())
        texto += QLatin1Char('\r');
    texto += mensagem;
}

// The running executable (also before the application object exists).
QFileInfo executavel()
{
    // applicationFilePath needs an application object; without one, the Linux link to the running
    // binary gives the same file.
    return QCoreApplication::instance()
               ? QFileInfo(QCoreApplication::applicationFilePath())
               : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
}

QString pastaExecutavel()
{
    return executavel().absolutePath();
}

// The client library file: the executable folder's "fbclient.dll" unless the setting names an
// existing other file (a bare name lives in the executable folder).
QString resolveClientLib(const QString& configurada)
{
    const QString padrao = QDir(pastaExecutavel()).filePath(QStringLiteral("fbclient.dll"));
    QString lib = configurada.trimmed();
    if (lib.isEmpty())
        return padrao;
    // True only when the text has no folder part: "other.dll" is looked up beside the executable,
    // while "/opt/other.dll" is kept as it is.
    if (QFileInfo(lib).fileName() == lib)
        lib = QDir(pastaExecutavel()).filePath(lib);
    // A file named fbclient.dll in another folder also falls back to the executable's folder. The
    // default path is returned without checking that it exists.
    if (!QFileInfo::exists(lib) ||
        QFileInfo(lib).fileName().toLower() == QLatin1String("fbclient.dll"))
        return padrao;
    return lib;
}

} // namespace

// Fills the description, the initials and the required client from the text in GetFD. Without a
// match it uses whatever GetODS holds at that moment, so the result can depend on an earlier
// getVrsDB.
void descreveVersaoFD(TGetParams& params)
{
    const QString versao = params.GetFD.toUpper();
    const VersaoServidor* achada = nullptr;
    for (const VersaoServidor& linha : kVersoesServidor)
        if (versao.contains(QString::fromLatin1(linha.contido).toUpper())) {
            achada = &linha;
            break;
        }
    if (!achada) {
        params.GetDescFD = params.GetODS;
        params.GetSiglaFD = params.GetODS;
        params.GetVrsFBClientRequired.clear();
        return;
    }
    params.GetDescFD = QString::fromLatin1(achada->descricao);
    params.GetSiglaFD = QString::fromLatin1(achada->sigla);
    params.GetVrsFBClientRequired = QString::fromLatin1(achada->clienteExigido);
    if (params.GetSiglaFD == QLatin1String("FB50")) {
        // The exact release the server reports, as "5.0.1.1469".
        const qsizetype inicio = params.GetFD.indexOf(QLatin1String("5."));
        // For "LI-V5.0.1.1469 Firebird 5.0" the first "5." is at index 4 and the next space ends
        // the number, giving "5.0.1.1469" in place of the table's minimum. Without a space, the
        // length -1 takes the rest of the text.
        if (inicio >= 0) {
            const qsizetype fim = params.GetFD.indexOf(QLatin1Char(' '), inicio);
            params.GetVrsFBClientRequired = params.GetFD.mid(inicio, fim < 0 ? -1 : fim - inicio);
        }
    }
}

// The generic texts are set first and replaced on a match: "13.1" gives "FireBird 5.0" and "FB50",
// while an unlisted "14.0" keeps "FireBird OSD 14.0" and "14.0".
void descreveODS(TGetParams& params)
{
    params.GetDescODS = QStringLiteral("FireBird OSD ") + params.GetODS;
    params.GetSiglaODS = params.GetODS;
    for (const VersaoODS& versao : kVersoesODS)
        if (params.GetODS == QLatin1String(versao.ods)) {
            params.GetDescODS = QString::fromLatin1(versao.descricao);
            params.GetSiglaODS = QString::fromLatin1(versao.sigla);
        }
}

TFDScripts::TFDScripts(SessaoScripts sessao) : sessao_(std::move(sessao))
{
    _paramsConfig.ClientLib = QDir(pastaExecutavel()).filePath(QStringLiteral("fbclient.dll"));
    _paramsConfig.PageSize = QStringLiteral("8192");
    _paramsConfig.DefaultCharacter = QStringLiteral("WIN1252");
    _paramsConfig.Default_User_Name = QStringLiteral("SYSDBA");
    _paramsConfig.Default_Password = installation::adminPassword();
    // Must come last, since it derives the client library and the connection parameters from the
    // defaults above.
    setParamsConfig();
}

TFDScripts::~TFDScripts() = default;

// Splits the target text and prepares the connection. A blank target leaves the previous server,
// port and database in place, but the client library and the parameters are still refreshed.
void TFDScripts::setParamsConfig()
{
    const QString alvo = _paramsConfig.Server_Port_Database.trimmed();
    if (!alvo.isEmpty()) {
        const qsizetype doisPontos = alvo.count(QLatin1Char(':'));
        // A backslash marks a Windows path, whose drive letter has a colon of its own:
        // "C:\data\a.fdb" has one colon and stays whole, while "host:C:\data\a.fdb" has two and is
        // split at the first. Without a backslash, exactly one colon separates the server from the
        // path.
        const bool divide = alvo.contains(QLatin1Char('\\')) ? doisPontos >= 2 : doisPontos == 1;
        if (divide) {
            const qsizetype barra = alvo.indexOf(QLatin1Char('/'));
            // The colon is sought after the slash to tell a port from a path. In
            // "host/3051:/data/a.fdb" the slash is at 4 and the colon at 9, giving port 3051. In
            // "host:/data/a.fdb" no colon follows the slash, so the branch without a port applies.
            qsizetype fim = alvo.indexOf(QLatin1Char(':'), barra + 1);
            if (barra >= 0 && barra < fim) {
                vServer = alvo.left(barra).trimmed();
                vPort = alvo.mid(barra + 1, fim - barra - 1).trimmed();
            } else {
                // "server:path": the server's default port.
                fim = alvo.indexOf(QLatin1Char(':'));
                vServer = alvo.left(fim).trimmed();
                vPort = QStringLiteral("3050");
            }
            vDatabase = alvo.mid(fim + 1).trimmed();
        } else {
            // A database path alone names no server: the connection and the services open the
            // file on this machine.
            vServer.clear();
            vPort.clear();
            vDatabase = alvo;
        }
    }

    clientLib_ = resolveClientLib(_paramsConfig.ClientLib);
    setParamsConexao(FormaConexao::SoBanco);
}

// Builds the login for service calls, with the default administrator or the configured user.
// Without a server the port is 0, as in setParamsConexao.
fb::ServiceParams TFDScripts::servico(bool administrador) const
{
    fb::ServiceParams params;
    params.server = vServer;
    params.port = vServer.isEmpty() ? 0 : vPort.toInt();
    params.user = administrador ? _paramsConfig.Default_User_Name : _paramsConfig.User_Name;
    params.password = administrador ? _paramsConfig.Default_Password : _paramsConfig.Password;
    return params;
}

// Closes the connection and replaces its parameters, once as a text list and once as the structure
// the connection receives. Servidor uses the split server, port and path; SoBanco passes the whole
// target text as the path.
void TFDScripts::setParamsConexao(FormaConexao forma)
{
    FDConnection.close();
    const QString charset = _paramsConfig.DefaultCharacter;
    params_ = {QStringLiteral("DriverID=FB"), QStringLiteral("DriverName=Firebird")};
    fb::ConnectionParams params;
    if (forma == FormaConexao::Servidor) {
        const QString servidor = vServer.toLower();
        // Decides just the Protocol entry of the text list; the structure below depends on whether
        // a server is named.
        const bool local = servidor.isEmpty() || servidor.contains(QLatin1String("localhost")) ||
                           servidor.contains(QLatin1String("127.0.0.1"));
        params_ << QStringLiteral("Database=") + vDatabase
                << (local ? QStringLiteral("Protocol=Local") : QStringLiteral("Protocol=TCPIP"))
                << QStringLiteral("Server=") + vServer << QStringLiteral("Port=") + vPort;
        // This platform reaches a named server, also the local one, through its port; without a
        // server the engine opens the file in-process.
        params.server = vServer;
        params.port = vServer.isEmpty() ? 0 : vPort.toInt();
        params.path = vDatabase;
    } else {
        params_ << QStringLiteral("Database=") + _paramsConfig.Server_Port_Database;
        params.path = _paramsConfig.Server_Port_Database.trimmed();
    }
    params_ << QStringLiteral("User_Name=") + _paramsConfig.User_Name
            << QStringLiteral("Password=") + _paramsConfig.Password
            << QStringLiteral("CharacterSet=") + charset
            << QStringLiteral("ServerCharSet=") + charset << QStringLiteral("SQLDialect=3")
            << QStringLiteral("UseUnicode=False");
    params.user = _paramsConfig.User_Name;
    params.password = _paramsConfig.Password;
    params.dialect = 3;
    FDConnection.setParams(params);
    // Every reconfiguration goes back to automatic commit, so a caller that wants it off must
    // switch it off after this call.
    autoCommit_ = true;
}

// Reopens the connection with the current parameters and leaves it open on success, which getVrsDB
// and getListaProcessosConectados rely on. On failure it raises or gives false, depending on
// vMsgError.
bool TFDScripts::testCnx(bool vMsgError)
{
    closeCnx();
    try {
        FDConnection.open();
        return true;
    } catch (...) {
        closeCnx();
        if (vMsgError)
            throw;
        return false;
    }
}

void TFDScripts::closeCnx()
{
    FDConnection.close();
}

QString TFDScripts::getVrsFD()
{
    // Cleared before asking, so a failed call leaves no values from an earlier server.
    _getParams.GetFD.clear();
    _getParams.GetDescFD.clear();
    _getParams.GetSiglaFD.clear();
    _getParams.GetVrsFBClientRequired.clear();

    _getParams.GetFD = fb::ServiceManager(servico(false)).serverVersion();
    descreveVersaoFD(_getParams);
    return _getParams.GetFD;
}

// Reads the on-disk structure and page size from the monitoring table and returns the description.
// A failed connection raises; a query that gives no row returns an empty text with the fields
// cleared.
QString TFDScripts::getVrsDB()
{
    _getParams.GetODS.clear();
    _getParams.GetDescODS.clear();
    _getParams.GetSiglaODS.clear();
    _getParams.GetPageSize.clear();
    _getParams.GetDescPageSize.clear();
    testCnx(true);

    QVariant major, minor, pagina;
    bool linha = false;
    // Reads the first row's structure numbers under the names the query gives them.
    const auto le = [&](const QString& sql, const QString& prefixo) {
        fb::Statement st(FDConnection, sql);
        linha = st.fetch();
        if (linha) {
            major = st.value(prefixo + QStringLiteral("ODS_MAJOR"));
            minor = st.value(prefixo + QStringLiteral("ODS_MINOR"));
            pagina = st.value(prefixo + QStringLiteral("PAGE_SIZE"));
        }
    };
    // Three steps: named columns with aliases, then every column under its original MON$ name,
    // then fixed values for a server that rejects both. Only database errors lead from one step to
    // the next.
    try {
        le(QStringLiteral("SELECT I.MON$ODS_MAJOR AS ODS_MAJOR, I.MON$ODS_MINOR AS ODS_MINOR,"
                          " I.MON$PAGE_SIZE AS PAGE_SIZE FROM MON$DATABASE I"),
           QString());
    } catch (const fb::Error&) {
        try {
            le(QStringLiteral("SELECT * FROM MON$DATABASE"), QStringLiteral("MON$"));
        } catch (const fb::Error&) {
            // Servers without monitoring tables predate 2.1.
            _getParams.GetODS = QStringLiteral("10.1");
            _getParams.GetDescODS = QStringLiteral("FireBird 1.5");
            _getParams.GetSiglaODS = QStringLiteral("FB15");
            _getParams.GetPageSize = QStringLiteral("4096");
            _getParams.GetDescPageSize = QStringLiteral("Pag. 4096");
            return QStringLiteral("FireBird 1.5");
        }
    }
    if (!linha)
        return {};

    // Major 13 and minor 1 become "13.1", the form descreveODS looks up.
    _getParams.GetODS = major.toString() + QLatin1Char('.') + minor.toString();
    _getParams.GetPageSize = pagina.toString();
    _getParams.GetDescPageSize = QStringLiteral("Pag. ") + _getParams.GetPageSize;
    descreveODS(_getParams);
    return _getParams.GetDescODS;
}

// Asks the services with the administrator login, unlike getVrsFD, which uses the configured user.
QString TFDScripts::getCaminhoFD()
{
    return fb::ServiceManager(servico(true)).rootDirectory();
}

// Lists up to 20 distinct pairs of address and program from other machines, each ended by a
// carriage return. A program counts when its name contains one of the searched names, compared in
// upper case.
QString TFDScripts::getListaProcessosConectados()
{
    testCnx(true);
    // Program names are bound values; an empty name would match every program.
    QStringList programas{kExecutavelSuite, installation::scriptToolExe().trimmed().toUpper(),
                          executavel().completeBaseName().toUpper()};
    programas.removeAll(QString());
    QStringList condicoes;
    // Numbered after the empty names are gone, so P0, P1 and so on match the positions used when
    // the values are bound below.
    for (int i = 0; i < programas.size(); ++i)
        condicoes << QStringLiteral(
                         "POSITION(:P%1 IN UPPER(COALESCE(A.MON$REMOTE_PROCESS, ''))) > 0")
                         .arg(i);

    // Leaves out this attachment and those sharing its address; a null address counts as empty, so
    // a session without an address does not see others without one.
    const QString sql =
        QStringLiteral("SELECT FIRST 20 DISTINCT"
                       " TRIM(SUBSTRING(COALESCE(A.MON$REMOTE_ADDRESS, '') FROM 1 FOR"
                       " POSITION('/', (COALESCE(A.MON$REMOTE_ADDRESS, '') || '/')))) AS ENDERECO,"
                       " COALESCE(A.MON$REMOTE_PROCESS, '') AS PROCESSO"
                       " FROM MON$ATTACHMENTS A"
                       " WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"
                       " AND COALESCE(A.MON$REMOTE_ADDRESS, '') IS DISTINCT FROM"
                       " (SELECT COALESCE(B.MON$REMOTE_ADDRESS, '') FROM MON$ATTACHMENTS B"
                       "  WHERE B.MON$ATTACHMENT_ID = CURRENT_CONNECTION)"
                       " AND (%1)"
                       " ORDER BY 2, 1")
            .arg(condicoes.join(QStringLiteral(" OR ")));
    fb::Statement st(FDConnection, sql);
    for (int i = 0; i < programas.size(); ++i)
        st.bind(QStringLiteral("P%1").arg(i), programas[i]);
    QString lista;
    int linhas = 0;
    while (st.fetch()) {
        lista += (st.value(0).toString() + QLatin1Char(' ') + st.value(1).toString()).trimmed() +
                 QLatin1Char('\r');
        ++linhas;
    }
    // Twenty rows means the query's limit was reached and more may exist; exactly twenty matches
    // also get the dots.
    if (linhas == 20)
        lista += QStringLiteral("...");
    return lista;
}

// Makes sure the configured user exists on the server, working with the administrator login. An
// existing user, matched without regard to case, is left as it is, password included. An empty
// user list gives false and adds nobody.
bool TFDScripts::verifFD_addUsrDB()
{
    fb::ServiceManager seguranca(servico(true));
    const std::vector<fb::ServiceUser> usuarios = seguranca.users();
    if (usuarios.empty())
        return false;
    for (const fb::ServiceUser& usuario : usuarios)
        if (usuario.userName.compare(_paramsConfig.User_Name, Qt::CaseInsensitive) == 0)
            return true;
    seguranca.addUser({_paramsConfig.User_Name, {}, {}, {}}, _paramsConfig.Password);
    return true;
}

// Runs the statements in order on the shared connection. Database errors are counted and collected
// for execScripts to judge; any other exception leaves the loop and ends the script.
void TFDScripts::executaComandos(const QString& script)
{
    // Anchored at both ends, so only a plain COMMIT or COMMIT WORK is handled here; a form such as
    // COMMIT RETAIN goes to the server like any other statement.
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(QStringLiteral("^ROLLBACK(\\s+WORK)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    FDConnection.open();
    int numero = 0;
    for (const fb::ScriptStatement& comando : fb::splitScript(script)) {
        // Counts from 1 and includes COMMIT and ROLLBACK, so the number in an error message is the
        // statement's position in the script.
        ++numero;
        try {
            if (commit.match(comando.text).hasMatch()) {
                // A new transaction starts at once so that the following statements have one to
                // share. With no transaction open, the COMMIT is ignored.
                if (FDConnection.inTransaction()) {
                    FDConnection.commit();
                    FDConnection.startTransaction();
                }
                continue;
            }
            if (rollback.match(comando.text).hasMatch()) {
                if (FDConnection.inTransaction()) {
                    FDConnection.rollback();
                    FDConnection.startTransaction();
                }
                continue;
            }
            fb::Statement(FDConnection, comando.text, fb::Statement::Raw).execute();
        } catch (const fb::Error& e) {
            // A failing statement does not stop the script; its message is kept.
            ++errosScript_;
            acrescenta(pErrorScriptExec, fb::ScriptError(e, numero, comando).message());
        }
    }
}

// Runs a script on a fresh connection and always returns to the SoBanco parameters. Without
// usaTransaction, failed statements still give true, so the caller must look at pErrorScriptExec.
// With it, an error rolls back whatever the script's own COMMITs have not already made permanent.
bool TFDScripts::execScripts(const QString& _sqls, int _nroScript, bool usaTransaction,
                             bool logLigado, const QString& logUsuarioSistema)
{
    // A blank script succeeds without touching the number, text and errors kept from the previous
    // run.
    if (_sqls.trimmed().isEmpty())
        return true;
    FNroScriptExec = _nroScript;
    FScriptExec = _sqls;
    pErrorScriptExec.clear();
    errosScript_ = 0;
    // The script goes to the server as written: "!" and "&" are no macros here.
    try {
        setParamsConexao(FormaConexao::Servidor);
        // A plain search of the whole text in any letter case; it has to follow setParamsConexao,
        // which would set autoCommit_ back to true.
        const QString maiusculo = _sqls.toUpper();
        if (maiusculo.contains(QLatin1String("COMMIT WORK;")) ||
            maiusculo.contains(QLatin1String("COMMIT;")))
            autoCommit_ = false;
        // Keeps the mode this script ran with, because the closing setParamsConexao resets
        // autoCommit_.
        autoCommitScript_ = autoCommit_;

        // Both session steps are optional: a failure in them is dropped and the script still runs.
        // They use the same connection as the script, so what they set applies to that session.
        if (!logUsuarioSistema.isEmpty() && sessao_.iniciaComUsuario)
            try {
                FDConnection.open();
                sessao_.iniciaComUsuario(FDConnection, logUsuarioSistema);
            } catch (...) {
            }
        if (!logLigado && sessao_.desligaLog)
            try {
                FDConnection.open();
                sessao_.desligaLog(FDConnection);
            } catch (...) {
            }

        // Outside the inner try blocks, so a connection that cannot be opened now makes the run
        // fail.
        FDConnection.open();
        // Without automatic commit the statements share the connection's own transaction,
        // which the script's COMMIT statements end and closing the connection commits.
        if ((usaTransaction || !autoCommit_) && !FDConnection.inTransaction())
            FDConnection.startTransaction();
        executaComandos(_sqls);

        if (usaTransaction && FDConnection.inTransaction()) {
            // Statement errors did not stop the loop, so they are turned into a failure here. For
            // script 7 the handler adds "Erro script 7" after the statements' own messages and
            // rolls back.
            if (errosScript_ > 0)
                throw fb::Error(QStringLiteral("Erro script ") + QString::number(_nroScript));
            FDConnection.commit();
        }
        setParamsConexao(FormaConexao::SoBanco);
        return true;
    } catch (const std::exception& e) {
        const fb::Error* erro = dynamic_cast<const fb::Error*>(&e);
        acrescenta(pErrorScriptExec, erro ? erro->message() : QString::fromUtf8(e.what()));
        // Must come before setParamsConexao, which closes the connection and would thereby commit
        // the pending work.
        if (FDConnection.connected() && FDConnection.inTransaction())
            FDConnection.rollback();
        setParamsConexao(FormaConexao::SoBanco);
        return false;
    }
}

QString TFDScripts::escondeUsuarios(QString linha, bool mostraUsuario) const
{
    if (mostraUsuario)
        return linha;
    // Empty names are skipped because replacing an empty text would put asterisks between all the
    // characters. The match is case-sensitive.
    for (const QString& usuario : {_paramsConfig.User_Name, _paramsConfig.Default_User_Name})
        if (!usuario.isEmpty())
            linha.replace(usuario, QStringLiteral("*****"));
    return linha;
}

// Shared frame of the service operations: clears the error text, runs the action with the
// configured user and passes on its progress lines. A database error is stored in erro and raised
// again, so a normal return gives true.
template <class F>
bool TFDScripts::executaServico(QString& erro, bool mostraUsuario, QStringList* linhas, F&& acao)
{
    erro.clear();
    const fb::ServiceLines progresso = [&](const QString& linha) {
        const QString limpa = linha.trimmed();
        // Without a list the progress is discarded; blank lines are dropped either way.
        if (linhas && !limpa.isEmpty())
            linhas->append(escondeUsuarios(limpa, mostraUsuario));
    };
    try {
        // Created inside the try so that an error raised while setting up the service is recorded
        // too.
        fb::ServiceManager servicos(servico(false));
        acao(servicos, progresso);
    } catch (const fb::Error& e) {
        acrescenta(erro, e.message());
        throw;
    }
    return true;
}

// Shares pErrorValidateExec with execAnalyze, so starting either one clears the message left by
// the other.
bool TFDScripts::execSweep(bool showUserNameMsgProgress, QStringList* vMemoLines)
{
    return executaServico(pErrorValidateExec, showUserNameMsgProgress, vMemoLines,
                          [&](fb::ServiceManager& s, const fb::ServiceLines& l) {
                              s.repair(vDatabase, fb::RepairSweep, l);
                          });
}

bool TFDScripts::execAnalyze(bool showUserNameMsgProgress, QStringList* vMemoLines)
{
    return executaServico(pErrorValidateExec, showUserNameMsgProgress, vMemoLines,
                          [&](fb::ServiceManager& s, const fb::ServiceLines& l) {
                              s.repair(vDatabase, fb::RepairValidate | fb::RepairFull, l);
                          });
}

bool TFDScripts::execBackup(const QString& pathBackupFile, bool showUserNameMsgProgress,
                            QStringList* vMemoLines)
{
    // Refused before executaServico runs, so the previous backup's error text stays.
    if (pathBackupFile.trimmed().isEmpty())
        return false;
    return executaServico(pErrorBackupExec, showUserNameMsgProgress, vMemoLines,
                          [&](fb::ServiceManager& s, const fb::ServiceLines& l) {
                              s.backup(vDatabase, pathBackupFile.trimmed(), true, l);
                          });
}

bool TFDScripts::execRestore(const QString& pathBackupFile, bool showUserNameMsgProgress,
                             QStringList* vMemoLines)
{
    if (pathBackupFile.trimmed().isEmpty())
        return false;
    fb::RestoreOptions opcoes;
    // Text that is not a number becomes 0; the default "8192" gives 8192.
    opcoes.pageSize = _paramsConfig.PageSize.trimmed().toInt();
    // The restore targets the configured database itself and asks for an existing one to be
    // replaced.
    opcoes.replace = true;
    opcoes.useAllSpace = true;
    return executaServico(pErrorRestoreExec, showUserNameMsgProgress, vMemoLines,
                          [&](fb::ServiceManager& s, const fb::ServiceLines& l) {
                              s.restore(pathBackupFile.trimmed(), vDatabase, opcoes, true, l);
                          });
}
