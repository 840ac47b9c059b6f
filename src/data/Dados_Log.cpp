/*
 * Sets up what the audit log works with: its own database connection, its queries, the prepared
 * insert and the identity of the active user. Opening the log connection runs a callback that
 * finds the exercise's database through the path codes, and a second one that sets the entity
 * context. The main data module and its entity registry may be absent, and the SQL is then built
 * without an entity filter. The user lookups share one name and CPF pair and one helper query, so
 * a row must be read before the next lookup. Where the project's database logs through triggers,
 * the log connection is closed again.
 */
#include "data/Dados_Log.h"

#include "data/BaseDados.h"
#include "data/ClasseCadcli.h"
#include "data/ConfigPaths.h"
#include "data/Helpers.h"
#include "data/InstallationSettings.h"
#include "data/LogDBClasse.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>

// Points to the module built last and owns nothing: the constructor sets it and the destructor
// clears it.
TdmLog* dmLog = nullptr;

namespace {

// The primary-key columns of table :TABELA.
const QString kSqlPK = QStringLiteral(
    "SELECT C.RDB$RELATION_NAME AS TABELA, I.RDB$FIELD_NAME AS CAMPO,\n"
    "I.RDB$FIELD_POSITION AS POSICAO, F.RDB$FIELD_TYPE AS TIPO,\n"
    "T.RDB$TYPE_NAME AS TIPO_NOME, F.RDB$FIELD_LENGTH AS TAMANHO\n"
    "FROM RDB$INDEX_SEGMENTS I\n"
    "INNER JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$INDEX_NAME=I.RDB$INDEX_NAME AND\n"
    "C.RDB$RELATION_NAME= :TABELA AND C.RDB$CONSTRAINT_TYPE='PRIMARY KEY'\n"
    "LEFT JOIN RDB$RELATION_FIELDS R ON R.RDB$RELATION_NAME=C.RDB$RELATION_NAME AND\n"
    "R.RDB$FIELD_NAME=I.RDB$FIELD_NAME\n"
    "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE\n"
    "LEFT JOIN RDB$TYPES T ON T.RDB$TYPE=F.RDB$FIELD_TYPE AND T.RDB$FIELD_NAME='RDB$FIELD_TYPE'");

// The columns of the table's unique constraints named IXU_.
const QString kSqlUnqIXU = QStringLiteral(
    "SELECT C.RDB$RELATION_NAME AS TABELA, I.RDB$FIELD_NAME AS CAMPO,\n"
    "I.RDB$FIELD_POSITION AS POSICAO, F.RDB$FIELD_TYPE AS TIPO,\n"
    "T.RDB$TYPE_NAME AS TIPO_NOME, F.RDB$FIELD_LENGTH AS TAMANHO\n"
    "FROM RDB$INDEX_SEGMENTS I\n"
    "INNER JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$INDEX_NAME=I.RDB$INDEX_NAME AND\n"
    "C.RDB$RELATION_NAME = :TABELA AND C.RDB$CONSTRAINT_TYPE = 'UNIQUE' AND "
    "C.RDB$CONSTRAINT_NAME LIKE 'IXU_%'\n"
    "LEFT JOIN RDB$RELATION_FIELDS R ON R.RDB$RELATION_NAME=C.RDB$RELATION_NAME AND\n"
    "R.RDB$FIELD_NAME=I.RDB$FIELD_NAME\n"
    "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE\n"
    "LEFT JOIN RDB$TYPES T ON T.RDB$TYPE=F.RDB$FIELD_TYPE AND T.RDB$FIELD_NAME = "
    "'RDB$FIELD_TYPE'\n"
    "ORDER BY I.RDB$INDEX_NAME, I.RDB$FIELD_POSITION");

// The WHERE clause and the blank at the end are needed, because the constructor's beforeOpen
// handler appends an entity filter that starts with AND.
const QString kSqlPesq = QStringLiteral(
    "SELECT ID, DATA, HORA, USUARIO, ACAO, TABELA, CAMINHOARQ, NOMEARQ, VERSAOARQ, WEB, PK_LOG_DB, "
    "DB, CPF, LOG FROM LOG_DB WHERE ID = 0 ");

// The CPF without its punctuation.
QString digitosCPF(const QString& cpf)
{
    // A mask without digits, such as "..-", comes out empty, so callers can treat it as no CPF at
    // all.
    return QString(cpf).remove(QLatin1Char('.')).remove(QLatin1Char('-')).trimmed();
}

const QString kLogin = QStringLiteral("LOGIN");
const QString kNome = QStringLiteral("NOME");

QString citado(const QString& valor)
{
    return fb::sqlLiteral(valor.trimmed());
}

} // namespace

TdmLog::TdmLog()
{
    dmLog = this;
    BDLog.setBeforeConnect([this](fb::ConnectionParams& p) { BDLogBeforeConnect(p); });
    // dm is read when the connection opens and not when the callback is set, so a registry that is
    // created later is still used.
    BDLog.setAfterConnect([](fb::Connection& conexao) {
        if (dm && dm->Cadcli)
            dm->Cadcli->setContextoDB(conexao);
    });
    for (TFDQuery* q : {&sqlLog, &sqlAux, &cdsPesq, &qrPK, &qrUnqIXU})
        q->setCachedUpdates(true);
    cdsPesq.setReadOnly(true);
    // Filled in at opening because the entity filter needs the registry, which may not exist yet
    // at construction. A text the caller has set is left alone, and so is the default once it is
    // in place.
    cdsPesq.events().beforeOpen = [this](ds::DataSet&) {
        if (cdsPesq.sql().trimmed().isEmpty())
            cdsPesq.setSql(kSqlPesq + FiltraDB(QString(), QStringLiteral("AND")));
    };
    qrPK.setSql(kSqlPK);
    qrUnqIXU.setSql(kSqlUnqIXU);
    // Without the main module the two key queries have no connection until setConexaoProjeto is
    // called.
    if (dm)
        setConexaoProjeto(&dm->Conexao);
    logEstruturaDB();
}

TdmLog::~TdmLog()
{
    BDLog.close();
    // Another instance may have taken the global pointer since, and it must then stay as it is.
    if (dmLog == this)
        dmLog = nullptr;
}

// The key queries describe the tables of the project's database, so they run there and not on
// BDLog. The connection is not owned and must outlive its use here.
void TdmLog::setConexaoProjeto(fb::Connection* conexao)
{
    FCnxProjeto = conexao;
    qrPK.setConnection(conexao);
    qrUnqIXU.setConnection(conexao);
}

QString TdmLog::FiltraDB(const QString& alias, const QString& tpFiltro) const
{
    return dm && dm->Cadcli ? dm->Cadcli->FiltraDB(alias, tpFiltro) : QString();
}

// The mark may stand anywhere in the path and in any case: "/opt/talv_8/" qualifies, while
// "/opt/outro/" is returned at once without looking for a private copy.
QString TdmLog::camIniUsr() const
{
    const QString pasta = getPastaIni();
    // Only the suite's own installations keep a per-user copy.
    if (!pasta.toUpper().contains(QStringLiteral("TALV")))
        return pasta;
    return getCaminhoIniLog(QStringLiteral("system.ini"));
}

// Builds the file name from the ini file's year, so 2024 gives "TALV2024.FDB", and tries it out
// before the real attachment. Errors of the path lookup itself, such as a bad year, are not caught
// here.
void TdmLog::BDLogBeforeConnect(fb::ConnectionParams& params)
{
    const QString ini = ini::IniFile::findCaseInsensitive(getCaminhoIni(QStringLiteral("TALV.INI")),
                                                          QStringLiteral("TALV.INI"));
    const QString ano = ini::IniFile(ini).readString(QStringLiteral("TALV"), QStringLiteral("ano"),
                                                     QStringLiteral("2015"));
    const QString arquivo = QStringLiteral("TALV") + ano.trimmed() + QStringLiteral(".FDB");
    // The test turns code "D" into "B", so it opens the same path that is set below.
    if (testaConexaoBanco(arquivo, QStringLiteral("D"))) {
        // With a server configured, code "B" already gives "server:path", so a separate server
        // name must not be left in the parameters.
        params.server.clear();
        params.path = getCaminhoBanco(QStringLiteral("B")) + arquivo;
        params.user = installation::databaseUser();
        params.password = installation::databasePassword();
        params.role = QStringLiteral("RoleName");
        params.dialect = 3;
        return;
    }
    // The backup tool gets no message box. Both names are compared in lower case and without their
    // extension.
    if (getNomeExe() != QFileInfo(installation::backupToolExe()).completeBaseName().toLower())
        ui::messageBox(QStringLiteral("Erro na Base de Dados"),
                       QStringLiteral("Base de Dados do sistema não encontrada ") + arquivo +
                           QStringLiteral("!!! Verifique..."),
                       ui::Icon::Error);
    // No database: the attachment fails with the engine's error.
    params.path.clear();
}

// Builds the insert in one of two forms, with or without the key and entity columns, and must run
// again when the entity registry changes, as the choice and the DB value are fixed here. The
// column list and the pieces of the value list have to keep the same order.
void TdmLog::logEstruturaDB()
{
    sqlLog.close();
    const QString exe =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // Path, name and version stay the same while the program runs, so they go in as literals, and
    // just what differs by entry is a parameter. This piece closes the VALUES list and so must
    // come last.
    const QString arquivo = citado(exe) + QStringLiteral(", ") + citado(QFileInfo(exe).fileName()) +
                            QStringLiteral(", ") + citado(VersaoExe()) + QLatin1Char(')');
    const QString valores =
        QStringLiteral("TRIM(SUBSTRING(TRIM(:USUARIO) FROM 1 FOR 255)), TRIM(SUBSTRING(TRIM(:CPF) "
                       "FROM 1 FOR 18)), :ACAO, :TABELA, :LOG, :SQL,");
    const bool multiEntidade = dm && dm->Cadcli && dm->Cadcli->EstruturaDB();
    // Cleared first so that PK_LOG_DB and DB from an earlier multi-entity form do not stay behind.
    sqlLog.params().clear();
    if (multiEntidade) {
        sqlLog.setSql(QStringLiteral("INSERT INTO LOG_DB (PK_LOG_DB, DB, USUARIO, CPF, ACAO, "
                                     "TABELA, LOG, SQL, CAMINHOARQ, NOMEARQ, VERSAOARQ) VALUES "
                                     "(:PK_LOG_DB, :DB, ") +
                      valores + arquivo);
        sqlLog.setParam(QStringLiteral("PK_LOG_DB"), -1);
        sqlLog.setParam(QStringLiteral("DB"), dm->Cadcli->DB());
    } else {
        sqlLog.setSql(QStringLiteral("INSERT INTO LOG_DB (USUARIO, CPF, ACAO, TABELA, LOG, SQL, "
                                     "CAMINHOARQ, NOMEARQ, VERSAOARQ) VALUES (") +
                      valores + arquivo);
    }
    // Each one starts as a null of type text, so an entry that leaves one unset still binds a
    // value with a known type.
    for (const char* nome : {"USUARIO", "CPF", "ACAO", "TABELA", "LOG", "SQL"})
        sqlLog.setParam(QString::fromLatin1(nome), QVariant(QMetaType(QMetaType::QString)));
}

// Starts with AND, so it can just follow a condition, and the blank at its end separates it from
// the ORDER BY that callers add.
QString TdmLog::filtroSenha() const
{
    const bool multiEntidade = dm && dm->Cadcli && dm->Cadcli->EstruturaDB();
    return multiEntidade ? FiltraDB(QString(), QStringLiteral("AND")) + QLatin1Char(' ')
                         : QString();
}

// Leaves sqlAux open on the first row, so the caller can read the columns at once. The next call
// closes it, so values must be taken before then.
bool TdmLog::consulta(const QString& sql, const Parametros& parametros)
{
    sqlAux.close();
    sqlAux.setSql(sql);
    for (const auto& [nome, valor] : parametros)
        sqlAux.setParam(nome, valor);
    sqlAux.open();
    return !sqlAux.isEmpty();
}

// Completes the identity from what is given, trying the most certain source first: name and CPF as
// passed, then the name by login, then the CPF by login and name, by login alone, and by name
// alone. When the connection is closed or nothing fits, the earlier user and CPF stay in force.
void TdmLog::setUsuarioCPF(const QString& _vTALV_Login, const QString& _vTALV_Usuario,
                           const QString& _vTALV_UsuarioCPF)
{
    const QString login = _vTALV_Login.trimmed();
    const QString usuario = _vTALV_Usuario.trimmed();
    const QString cpf = _vTALV_UsuarioCPF.trimmed();
    const auto define = [this](const QString& nome, const QString& valor) {
        vUsuarioAtivo = nome.trimmed();
        vUsuarioCPF = valor.trimmed();
    };
    if (!usuario.isEmpty() && !digitosCPF(cpf).isEmpty()) {
        define(usuario, cpf);
        return;
    }
    if (!BDLog.connected())
        return;
    // Login and name are bound and compared whole: a "%" or "_" in them is no pattern.
    const QString porLogin = QStringLiteral("(TRIM(LOGIN) = :LOGIN) ");
    const QString porNome = QStringLiteral("(TRIM(UPPER(NOME)) = :NOME) ");
    // Several rows may match. Descending order puts a filled CPF ahead of an empty one, so FIRST 1
    // takes a row that has one.
    const QString ordem = filtroSenha() + QStringLiteral("ORDER BY CPF DESC");
    // Names are compared in upper case on both sides, while the login must match in its own case.
    const QString nome = usuario.toUpper();
    const auto cpfDaLinha = [this] { return sqlAux.value(QStringLiteral("CPF")).toString(); };
    if (!login.isEmpty() && !cpf.isEmpty() &&
        consulta(QStringLiteral("SELECT FIRST 1 NOME FROM SENHA WHERE ") + porLogin + ordem,
                 {{kLogin, login}})) {
        define(sqlAux.value(QStringLiteral("NOME")).toString(), cpf);
        return;
    }
    // The order within the condition matters: consulta must run first, because the CPF is then
    // read from the row it opened. A row without digits in its CPF does not count, and the next
    // attempt follows.
    if (!login.isEmpty() && !usuario.isEmpty() &&
        consulta(QStringLiteral("SELECT FIRST 1 CPF FROM SENHA WHERE ") + porLogin +
                     QStringLiteral("AND ") + porNome + ordem,
                 {{kLogin, login}, {kNome, nome}}) &&
        !digitosCPF(cpfDaLinha()).isEmpty()) {
        define(usuario, cpfDaLinha());
        return;
    }
    if (!login.isEmpty() && cpf.isEmpty() &&
        consulta(QStringLiteral("SELECT FIRST 1 NOME, CPF FROM SENHA WHERE ") + porLogin + ordem,
                 {{kLogin, login}}) &&
        !digitosCPF(cpfDaLinha()).isEmpty()) {
        define(sqlAux.value(QStringLiteral("NOME")).toString(), cpfDaLinha());
        return;
    }
    if (!usuario.isEmpty() && cpf.isEmpty() &&
        consulta(QStringLiteral("SELECT FIRST 1 CPF FROM SENHA WHERE ") + porNome + ordem,
                 {{kNome, nome}}) &&
        !digitosCPF(cpfDaLinha()).isEmpty())
        define(usuario, cpfDaLinha());
}

// Works as a cache of one user. A CPF with digits is stored and returned as it is, a new name is
// looked up, and the same name in any case is answered from memory.
QVariant TdmLog::getUsuarioCPF(const QString& _Usuario, const QString& _CPF)
{
    if (!digitosCPF(_CPF).isEmpty()) {
        vUsuarioAtivo = _Usuario.trimmed();
        vUsuarioCPF = _CPF.trimmed();
        return vUsuarioCPF;
    }
    const QString nome = _Usuario.trimmed().toUpper();
    if (nome != vUsuarioAtivo.trimmed().toUpper()) {
        // Returns before the name is stored, so a later call with a connection still looks it up.
        if (!BDLog.connected())
            return QVariant();
        // Stored before the query, so a user without a CPF is remembered too, and further calls
        // with the same name return an empty value without asking the database again.
        vUsuarioAtivo = _Usuario.trimmed();
        vUsuarioCPF.clear();
        if (consulta(QStringLiteral("SELECT FIRST 1 CPF FROM SENHA WHERE (TRIM(UPPER(NOME)) = "
                                    ":NOME) ") +
                         filtroSenha() + QStringLiteral("ORDER BY CPF DESC"),
                     {{kNome, nome}})) {
            const QString cpf = sqlAux.value(QStringLiteral("CPF")).toString().trimmed();
            if (!digitosCPF(cpf).isEmpty()) {
                vUsuarioCPF = cpf;
                return vUsuarioCPF;
            }
        }
        return QVariant();
    }
    return vUsuarioCPF.isEmpty() ? QVariant() : QVariant(vUsuarioCPF);
}

bool TdmLog::logPorTriggers()
{
    if (!dm || !dm->Conexao.connected())
        return false;
    dmConexaoLogPorTriggers = &dm->Conexao;
    const QString caminho = dm->Conexao.params().path.trimmed();
    // The system table is asked just when the database path changes. A trigger created while the
    // same path stays in use is not noticed until then.
    if (caminho != vCamCnxDataBase) {
        vCamCnxDataBase = caminho;
        fb::Statement gatilho(dm->Conexao,
                              QStringLiteral("SELECT FIRST 1 RDB$TRIGGER_NAME AS TRIGGER_NAME FROM "
                                             "RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = "
                                             "'TLOG_CADCLI'"));
        vLogPorTriggers = gatilho.fetch();
    }
    // Runs on each call and not just when the path changes, so the current user name is passed on
    // every time. While BDLog is closed, setUsuarioCPF and getUsuarioCPF skip their lookups in
    // SENHA.
    if (vLogPorTriggers) {
        TLogDB::GetInstance(&dm->Conexao)->iniciaLog().logNomeUsuarioTALV(sessao::usuarioNome);
        BDLog.close();
    }
    return vLogPorTriggers;
}
