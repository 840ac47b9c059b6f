/*
 * Tells the database session who and what is connected, and adds free texts to its log, by calling
 * stored procedures. GetInstance wraps a connection and, if it has to open it, runs iniciaLog,
 * which collects the environment and sends it as SESSION_ variables. The session methods go
 * through executaSQL, which does nothing on a closed connection; the addTextoLog overloads go
 * through executaSQLParams, which binds the text. Most methods return the object itself so that
 * calls can be chained.
 */
#include "data/LogDBClasse.h"

#include "common/AppException.h"
#include "data/ConfigPaths.h"
#include "data/Helpers.h"
#include "data/TALVFDScriptsUtils.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

#include <arpa/inet.h>
#include <netdb.h>
#include <pwd.h>
#include <unistd.h>

#include <array>

namespace {

// Indexed by the enumerator's ordinal, so the names must stand in the order of TAcaoLogDB.
constexpr const char* kNomesAcao[] = {
    "INCLUIU",  "ALTEROU", "EXCLUIU",  "EXECUTOU", "ENTROU",   "SAIU",   "SQL",
    "ERRO",     "MSG",     "BACKUP",   "IMPLANTA", "REIMPL",   "ACESSO", "TERMO",
    "AUTORIZA", "LAYOUT",  "INCORPDE", "DESINCDE", "DESINCLE", "TABDEF",
};
// Compares the count with the last enumerator, TABDEF. It does not check the order, so a new
// action needs its name at the matching position.
static_assert(std::size(kNomesAcao) == static_cast<size_t>(TAcaoLogDB::TABDEF) + 1);

const QString kSemConexao = QStringLiteral("Obrigado informar a conexão!!!");

QString citado(const QString& valor)
{
    return fb::sqlLiteral(valor.trimmed());
}

// The action goes into the SQL as a quoted upper-case word, not as a bound parameter.
QString acaoCitada(TAcaoLogDB acao)
{
    return citado(TEnumConverter::NomeEnum(acao).toUpper());
}

// The operating-system user; a name that does not fit the system's 20-character buffer counts
// as unreadable.
QString usuarioDoSistema()
{
    // Looks up the effective user of the process. The record belongs to the C library and a later
    // lookup may overwrite it, so the name is copied at once.
    const passwd* pw = getpwuid(geteuid());
    const QString nome = pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString();
    return nome.isEmpty() || nome.size() >= 20 ? QStringLiteral("Unknown") : nome;
}

// The last IPv4 address the host name resolves to; empty when it does not resolve.
QString enderecoDoComputador()
{
    // The array starts zeroed and one byte is held back from the call, so the name stays
    // terminated even if the system cuts it.
    std::array<char, 256> nome{};
    if (gethostname(nome.data(), nome.size() - 1) != 0)
        return QString();
    addrinfo dica{};
    // Restricts the answer to IPv4, which makes the cast to sockaddr_in below valid.
    dica.ai_family = AF_INET;
    addrinfo* lista = nullptr;
    if (getaddrinfo(nome.data(), nullptr, &dica, &lista) != 0)
        return QString();
    // Each convertible address replaces the one before; one that fails to convert leaves the
    // earlier result in place.
    QString ultimo;
    for (const addrinfo* a = lista; a; a = a->ai_next) {
        std::array<char, INET_ADDRSTRLEN> texto{};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, texto.data(), texto.size()))
            ultimo = QString::fromLatin1(texto.data());
    }
    freeaddrinfo(lista);
    return ultimo;
}

// The server's version text through the database tools with the connection's own parameters.
QString versaoDoServidor(fb::Connection& conexao)
{
    const fb::ConnectionParams& p = conexao.params();
    TFDScripts scripts;
    // Without a server the path stands alone, as for a local database. With server "srv", port 0
    // and path "/d/a.fdb" the text is "srv/3050:/d/a.fdb", since a port that is not positive falls
    // back to 3050.
    scripts._paramsConfig.Server_Port_Database =
        p.server.isEmpty()
            ? p.path
            : p.server + QLatin1Char('/') + QString::number(p.port > 0 ? p.port : 3050) +
                  QLatin1Char(':') + p.path;
    scripts._paramsConfig.User_Name = p.user;
    scripts._paramsConfig.Password = p.password;
    scripts.setParamsConfig();
    return scripts.getVrsFD();
}

} // namespace

namespace TEnumConverter {

// There is no range check, so the value must be a real enumerator and not an arbitrary number cast
// to the type.
QString NomeEnum(TAcaoLogDB acao)
{
    return QString::fromLatin1(kNomesAcao[OrdinalEnum(acao)]);
}

int OrdinalEnum(TAcaoLogDB acao)
{
    return static_cast<int>(acao);
}

} // namespace TEnumConverter

// The connection serves only to ask the server's version; the rest comes from the program, the
// operating system and "talv.ini". Without a Tipo entry there the connection type is "TERMINAL".
AmbienteLog ambienteDoPrograma(fb::Connection& conexao)
{
    AmbienteLog a;
    const QString exe =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    a.caminhoExe = exe.trimmed();
    a.nomeExe = QFileInfo(exe).fileName().trimmed();
    a.versaoExe = VersaoExe();
    a.computador = QSysInfo::machineHostName();
    a.endereco = enderecoDoComputador();
    const QString ini = ini::IniFile::findCaseInsensitive(
        getCaminhoIniLog(QStringLiteral("talv.ini")), QStringLiteral("talv.ini"));
    a.tipoConexao = ini::IniFile(ini).readString(QStringLiteral("TALV"), QStringLiteral("Tipo"),
                                                 QStringLiteral("TERMINAL"));
    a.usuarioSO = usuarioDoSistema();
    a.versaoFB = versaoDoServidor(conexao);
    a.descricaoSO = QSysInfo::prettyProductName();
    return a;
}

SessaoScripts sessaoDeScripts()
{
    SessaoScripts sessao;
    // The log object lives only until the end of this statement, so the whole chain has to be
    // completed within it.
    sessao.iniciaComUsuario = [](fb::Connection& conexao, const QString& usuario) {
        TLogDB::GetInstance(&conexao)->iniciaLog().logNomeUsuarioTALV(usuario);
    };
    sessao.desligaLog = [](fb::Connection& conexao) {
        TLogDB::GetInstance(&conexao)->logDesligado();
    };
    return sessao;
}

// Builds a new object on each call, not a shared one. It holds the address of the caller's
// connection, which must therefore outlive it.
std::shared_ptr<ILogDB> TLogDB::GetInstance(fb::Connection* AConnection, ColetaAmbienteLog coleta)
{
    if (!AConnection)
        throw AppException(kSemConexao);
    std::shared_ptr<TLogDB> log(new TLogDB(*AConnection, std::move(coleta)));
    log->setConexao(AConnection);
    return log;
}

TLogDB::TLogDB(fb::Connection& conexao, ColetaAmbienteLog coleta)
    : FConexaoFD(&conexao), coleta_(std::move(coleta))
{
}

void TLogDB::setConexao(fb::Connection* conexao)
{
    if (!conexao)
        throw AppException(kSemConexao);
    FConexaoFD = conexao;
    // iniciaLog runs only if the connection was opened here. A connection that is already open
    // gets no variables from this method, so its caller runs iniciaLog; a blank path leaves it
    // closed.
    if (!FConexaoFD->connected() && !FConexaoFD->params().path.trimmed().isEmpty()) {
        FConexaoFD->open();
        iniciaLog();
    }
}

ILogDB& TLogDB::iniciaLog()
{
    // Everything is gathered before the first variable goes out: a failure sends nothing.
    const AmbienteLog a = coleta_ ? coleta_(*FConexaoFD) : AmbienteLog{};
    // The limit of 255 covers the prefix too: its 11 characters leave 244 for the system's
    // description.
    const QString cabecalho = a.descricaoSO.isEmpty()
                                  ? QString()
                                  : (QStringLiteral("Versão SO: ") + a.descricaoSO).left(255);
    // An executable name containing ".DLL" in any case, or a path with two backslashes in a row,
    // marks the session as web.
    const bool web = (QLatin1Char(' ') + a.nomeExe.toUpper()).contains(QStringLiteral(".DLL")) ||
                     (QLatin1Char(' ') + a.caminhoExe).contains(QStringLiteral("\\\\"));
    // With both known, the address follows the name in parentheses; with only one known, that one
    // goes alone.
    QString computador = a.computador;
    if (!a.computador.isEmpty() && !a.endereco.isEmpty())
        computador = a.computador + QStringLiteral(" (") + a.endereco + QLatin1Char(')');
    else if (a.computador.isEmpty())
        computador = a.endereco;

    defineVariavel(QStringLiteral("SESSION_WEB"), web ? QStringLiteral("S") : QStringLiteral("N"));
    defineVariavel(QStringLiteral("SESSION_PROCESSO_CAM"), a.caminhoExe);
    defineVariavel(QStringLiteral("SESSION_PROCESSO_NOME"), a.nomeExe);
    defineVariavel(QStringLiteral("SESSION_PROCESSO_VRS"), a.versaoExe);
    defineVariavel(QStringLiteral("SESSION_COMPUTADOR"), computador);
    defineVariavel(QStringLiteral("SESSION_TIPOCNX"), a.tipoConexao);
    defineVariavel(QStringLiteral("SESSION_USER_SO"), a.usuarioSO);
    defineVariavel(QStringLiteral("SESSION_CONECTADO_FB"), a.versaoFB);
    // Skipped when empty, because logAddHeaderLog sets the same variable and an empty value must
    // not be sent over its text.
    if (!cabecalho.isEmpty())
        defineVariavel(QStringLiteral("SESSION_ADD_HEADER_LOG"), cabecalho);
    return *this;
}

ILogDB& TLogDB::logLigado()
{
    executaSQL(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'S');"));
    return *this;
}

ILogDB& TLogDB::logDesligado()
{
    executaSQL(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'N');"));
    return *this;
}

ILogDB& TLogDB::logNomeUsuarioTALV(const QString& ANomeUsuarioTALV)
{
    defineVariavel(QStringLiteral("SESSION_USER"), ANomeUsuarioTALV);
    return *this;
}

ILogDB& TLogDB::logCpfUsuarioTALV(const QString& ACpfUsuarioTALV)
{
    defineVariavel(QStringLiteral("SESSION_CPF"), ACpfUsuarioTALV);
    return *this;
}

// Shares its variable with the system line sent by iniciaLog, so a text meant to last is set after
// that call.
ILogDB& TLogDB::logAddHeaderLog(const QString& ATexto)
{
    defineVariavel(QStringLiteral("SESSION_ADD_HEADER_LOG"), ATexto);
    return *this;
}

ILogDB& TLogDB::addTabelaIgnoraLog(const QString& ATabela)
{
    excecaoDeTabela(ATabela.trimmed());
    return *this;
}

ILogDB& TLogDB::removeTabelaIgnoraLog(const QString& ATabela)
{
    const QString tabela = ATabela.trimmed();
    // The leading "-" marks a removal: "CLIENTE" is sent as "-CLIENTE". An empty name is passed on
    // as it is, and a name that already starts with "-" sends nothing.
    if (tabela.isEmpty())
        excecaoDeTabela(tabela);
    else if (!tabela.startsWith(QLatin1Char('-')))
        excecaoDeTabela(QLatin1Char('-') + tabela);
    return *this;
}

// Blank text adds no entry. The text is bound as a parameter, so quotes in it cannot disturb the
// statement; the action is fixed as MSG and the table is NULL.
ILogDB& TLogDB::addTextoLog(const QString& ATexto, int ADB)
{
    if (ATexto.trimmed().isEmpty())
        return *this;
    executaSQLParams(QStringLiteral("EXECUTE PROCEDURE ADDLOG(:TEXTOLOG, 'MSG', NULL, ") +
                         QString::number(ADB) + QStringLiteral(");"),
                     {QStringLiteral("TEXTOLOG")}, {ATexto.trimmed()});
    return *this;
}

ILogDB& TLogDB::addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, int ADB)
{
    if (ATexto.trimmed().isEmpty())
        return *this;
    executaSQLParams(QStringLiteral("EXECUTE PROCEDURE ADDLOG(:TEXTOLOG, ") + acaoCitada(AAcao) +
                         QStringLiteral(", NULL, ") + QString::number(ADB) + QStringLiteral(");"),
                     {QStringLiteral("TEXTOLOG")}, {ATexto.trimmed()});
    return *this;
}

ILogDB& TLogDB::addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, const QString& ATabela,
                            int ADB)
{
    if (ATexto.trimmed().isEmpty())
        return *this;
    // A blank table becomes the bare word NULL, not a quoted text. Otherwise "clientes " becomes
    // CLIENTES, the form in which Firebird stores unquoted names.
    const QString tabela =
        ATabela.trimmed().isEmpty() ? QStringLiteral("NULL") : citado(ATabela.toUpper());
    executaSQLParams(QStringLiteral("EXECUTE PROCEDURE ADDLOG(:TEXTOLOG, ") + acaoCitada(AAcao) +
                         QStringLiteral(", ") + tabela + QStringLiteral(", ") +
                         QString::number(ADB) + QStringLiteral(");"),
                     {QStringLiteral("TEXTOLOG")}, {ATexto.trimmed()});
    return *this;
}

// The value is trimmed before it is quoted, while the name is used exactly as given.
void TLogDB::defineVariavel(const QString& nome, const QString& valor)
{
    executaSQL(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO(") + fb::sqlLiteral(nome) +
               QStringLiteral(", ") + citado(valor) + QStringLiteral(");"));
}

void TLogDB::executaSQL(const QString& sql)
{
    // With no open connection the call is dropped silently, so the session settings raise no error
    // then.
    if (!FConexaoFD || !FConexaoFD->connected())
        return;
    fb::Statement(*FConexaoFD, sql).execute();
}

// Names and values pair up by position, and unequal counts are refused before the statement is
// created. Unlike executaSQL it does not test the connection, which must be set and open
// beforehand.
void TLogDB::executaSQLParams(const QString& sql, const QStringList& nomes,
                              const QVariantList& valores)
{
    if (nomes.size() != valores.size())
        throw AppException(QStringLiteral("Quantidade de parametros e valores diferente."));
    fb::Statement st(*FConexaoFD, sql);
    for (int i = 0; i < nomes.size(); ++i)
        st.bind(nomes[i], valores[i]);
    st.execute();
}

void TLogDB::excecaoDeTabela(const QString& tabela)
{
    // Databases without the procedure, or refusing the name, keep logging as they did.
    try {
        // Quoted without citado, since both callers have trimmed the name already.
        executaSQL(QStringLiteral("EXECUTE PROCEDURE EXEC_SESSION_EXCEPT_TABLES(") +
                   fb::sqlLiteral(tabela) + QStringLiteral(");"));
    } catch (const std::exception&) {
    }
}
