#pragma once

#include "data/TFDConnection.h"
#include "platform/db/Services.h"

#include <QString>
#include <QStringList>

#include <functional>

// How the tool object reaches a database and its server.
struct TParamsConfig
{
    QString Server_Port_Database; // "server/port:path", or a plain database path
    QString User_Name;
    QString Password; // never logged nor shown
    QString ClientLib;
    QString PageSize;
    QString DefaultCharacter;
    QString Default_User_Name; // the server's administrator
    QString Default_Password;  // the administrator's password: an installation setting
};

// What the server and the database answered.
struct TGetParams
{
    QString GetFD;
    QString GetDescFD;
    QString GetSiglaFD;
    QString GetVrsFBClientRequired;
    QString GetODS;
    QString GetDescODS;
    QString GetSiglaODS;
    QString GetPageSize;
    QString GetDescPageSize;
};

// The release name, code and required client of the server's version text GetFD.
void descreveVersaoFD(TGetParams& params);
// The release name and code of the on-disk structure GetODS.
void descreveODS(TGetParams& params);

// The audit-log session settings a script runs under. They belong to the audit-log settings
// object, which itself asks this tool for the server version, so they come in from outside;
// empty hooks leave the session as it is.
struct SessaoScripts
{
    // Starts the session's settings with the suite user's name.
    std::function<void(fb::Connection&, const QString& usuario)> iniciaComUsuario;
    // Switches the trigger log off for the session.
    std::function<void(fb::Connection&)> desligaLog;
};

// The tool object for administering a Firebird database: its own connection from the settings
// record, scripts, backup, restore, validation, sweep, the server and database versions, the
// other programs attached and the suite's database user.
class TFDScripts
{
public:
    explicit TFDScripts(SessaoScripts sessao = {});
    ~TFDScripts();
    TFDScripts(const TFDScripts&) = delete;
    TFDScripts& operator=(const TFDScripts&) = delete;

    TParamsConfig _paramsConfig;
    TGetParams _getParams;

    // Applies _paramsConfig to the connection and the services.
    void setParamsConfig();

    // Reconnects; false on failure, or the failure raised again when vMsgError is set.
    bool testCnx(bool vMsgError);
    void closeCnx();

    QString getVrsFD();
    QString getVrsDB();
    QString getCaminhoFD();
    QString getListaProcessosConectados();
    bool verifFD_addUsrDB();

    // Runs a script; false when it failed, with the messages in pErrorScriptExec.
    bool execScripts(const QString& _sqls, int _nroScript, bool usaTransaction, bool logLigado,
                     const QString& logUsuarioSistema);
    bool execSweep(bool showUserNameMsgProgress, QStringList* vMemoLines);
    bool execAnalyze(bool showUserNameMsgProgress, QStringList* vMemoLines);
    bool execBackup(const QString& pathBackupFile, bool showUserNameMsgProgress,
                    QStringList* vMemoLines);
    bool execRestore(const QString& pathBackupFile, bool showUserNameMsgProgress,
                     QStringList* vMemoLines);

    QString pErrorScriptExec;
    QString pErrorValidateExec;
    QString pErrorBackupExec;
    QString pErrorRestoreExec;

    const QString& pDatabase() const { return vDatabase; }
    const QString& server() const { return vServer; }
    const QString& port() const { return vPort; }
    // The client library file the settings resolve to.
    const QString& clientLib() const { return clientLib_; }
    // The connection's parameter list as last applied (the password line included: never show
    // it).
    const QStringList& paramsConexao() const { return params_; }
    // The connection itself (tests and callers that query through it).
    TFDConnection& conexao() { return FDConnection; }
    // Whether the last script ran with automatic commit.
    bool autoCommitScript() const { return autoCommitScript_; }
    int nroScriptExec() const { return FNroScriptExec; }

    // The connection's parameters: to the server and database split from the target (while a
    // script runs) or to the whole target.
    enum class FormaConexao { Servidor, SoBanco };
    void setParamsConexao(FormaConexao forma);
    // How the services reach the server: as the configured user or as the administrator.
    fb::ServiceParams servico(bool administrador) const;

private:
    // Runs one service, keeping its error text and the caller's progress lines.
    template <class F>
    bool executaServico(QString& erro, bool mostraUsuario, QStringList* linhas, F&& acao);
    QString escondeUsuarios(QString linha, bool mostraUsuario) const;
    void executaComandos(const QString& script);

    SessaoScripts sessao_;
    TFDConnection FDConnection;
    QString vServer = QStringLiteral("localhost");
    QString vPort = QStringLiteral("3050");
    QString vDatabase;
    QString clientLib_;
    QStringList params_;
    bool autoCommit_ = true;
    bool autoCommitScript_ = true;
    int errosScript_ = 0;
    int FNroScriptExec = -1;
    QString FScriptExec;
};
