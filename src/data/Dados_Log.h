#pragma once

#include "data/TFDConnection.h"
#include "data/TFDQuery.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// The suite's audit-log data module: a connection of its own to the year's accounting database,
// the prepared insert into LOG_DB, the active user's name and tax number (CPF) from SENHA, and
// the switch that hands the session settings to a database that logs by triggers. Nothing here
// opens its connection or runs the insert; the rest of the suite does.
class TdmLog
{
public:
    // The new module becomes dmLog; its insert is prepared at once.
    TdmLog();
    ~TdmLog();
    TdmLog(const TdmLog&) = delete;
    TdmLog& operator=(const TdmLog&) = delete;

    TFDConnection BDLog;
    TFDQuery sqlLog{&BDLog};
    TFDQuery sqlAux{&BDLog};
    TFDQuery cdsPesq{&BDLog};
    TFDQuery qrPK;
    TFDQuery qrUnqIXU;

    QString CaminhoLOG;
    // Points the key-column queries at the connection.
    void setConexaoProjeto(fb::Connection* conexao);
    fb::Connection* ConexaoProjeto() const { return FCnxProjeto; }

    // The entity filter of the registry when the main data module has one, else empty.
    QString FiltraDB(const QString& alias, const QString& tpFiltro) const;
    // The folder for "system.ini": the executable's, or the user's own copy on terminal servers.
    QString camIniUsr() const;
    // Prepares sqlLog: the statement for the database's structure and its parameters.
    void logEstruturaDB();

    // The CPF of the user: the one given, the one already found for the same user, or the one of
    // SENHA; Null when there is none.
    QVariant getUsuarioCPF(const QString& _Usuario, const QString& _CPF);
    // Resolves the active user's name and CPF from what is given and SENHA.
    void setUsuarioCPF(const QString& _vTALV_Login, const QString& _vTALV_Usuario,
                       const QString& _vTALV_UsuarioCPF);
    QString usuarioAtivo() const { return vUsuarioAtivo; }
    QString usuarioCPF() const { return vUsuarioCPF; }

    // True when the main accounting database logs by triggers; then the session settings go to
    // it. The answer is kept per database path.
    bool logPorTriggers();
    fb::Connection* dmConexaoLogPorTriggers = nullptr;

private:
    void BDLogBeforeConnect(fb::ConnectionParams& params);
    // Runs a lookup of SENHA on sqlAux with its values bound; true when it found a row.
    using Parametros = std::vector<std::pair<QString, QVariant>>;
    bool consulta(const QString& sql, const Parametros& parametros);
    QString filtroSenha() const;

    fb::Connection* FCnxProjeto = nullptr;
    QString vUsuarioAtivo;
    QString vUsuarioCPF;
    QString vCamCnxDataBase;
    bool vLogPorTriggers = false;
};

extern TdmLog* dmLog;
