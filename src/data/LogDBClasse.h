#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace fb {
class Connection;
}

// The actions of the audit trail, sent to the database by their names.
enum class TAcaoLogDB {
    INCLUIU,
    ALTEROU,
    EXCLUIU,
    EXECUTOU,
    ENTROU,
    SAIU,
    SQL,
    ERRO,
    MSG,
    BACKUP,
    IMPLANTA,
    REIMPL,
    ACESSO,
    TERMO,
    AUTORIZA,
    LAYOUT,
    INCORPDE,
    DESINCDE,
    DESINCLE,
    TABDEF,
};

namespace TEnumConverter {
QString NomeEnum(TAcaoLogDB acao);
int OrdinalEnum(TAcaoLogDB acao);
} // namespace TEnumConverter

// What the session settings tell the database about the program and the machine it runs on.
struct AmbienteLog
{
    QString caminhoExe;  // full path of the executable
    QString nomeExe;     // its file name
    QString versaoExe;   // four numbers joined by "."
    QString computador;  // computer name
    QString endereco;    // its address
    QString tipoConexao; // key Tipo of the suite's ini file
    QString usuarioSO;   // operating-system user
    QString versaoFB;    // the server's version text
    QString descricaoSO; // the operating system's description
};

// Gathers the values for a connection; a failure (the server-version query above all) raises.
using ColetaAmbienteLog = std::function<AmbienteLog(fb::Connection&)>;
// The program's own values: executable, machine, ini file, and the server version asked of the
// database tools with the connection's parameters.
AmbienteLog ambienteDoPrograma(fb::Connection& conexao);

struct SessaoScripts;

// The audit-log steps the database tools take around a script: the session started with the
// suite user's name, the trigger log switched off.
SessaoScripts sessaoDeScripts();

// The client side of the database's audit trail for one connection: the session variables the
// triggers read, the trigger log switch, the tables left out of it and free log lines. Every
// operation returns the object, so calls chain.
class ILogDB
{
public:
    virtual ~ILogDB() = default;
    virtual ILogDB& iniciaLog() = 0;
    virtual ILogDB& logLigado() = 0;
    virtual ILogDB& logDesligado() = 0;
    virtual ILogDB& logNomeUsuarioTALV(const QString& ANomeUsuarioTALV) = 0;
    virtual ILogDB& logCpfUsuarioTALV(const QString& ACpfUsuarioTALV) = 0;
    virtual ILogDB& logAddHeaderLog(const QString& ATexto) = 0;
    virtual ILogDB& addTabelaIgnoraLog(const QString& ATabela) = 0;
    virtual ILogDB& removeTabelaIgnoraLog(const QString& ATabela) = 0;
    virtual ILogDB& addTextoLog(const QString& ATexto, int ADB) = 0;
    virtual ILogDB& addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, int ADB) = 0;
    virtual ILogDB& addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, const QString& ATabela,
                                int ADB) = 0;
};

class TLogDB : public ILogDB
{
public:
    // A new object bound to the connection (none is cached). No connection raises "Obrigado
    // informar a conexão!!!". A closed connection that names a database is connected and its
    // session variables are sent; an open one is bound as it is. The object is built only here.
    static std::shared_ptr<ILogDB> GetInstance(fb::Connection* AConnection,
                                               ColetaAmbienteLog coleta = ambienteDoPrograma);

    ILogDB& iniciaLog() override;
    ILogDB& logLigado() override;
    ILogDB& logDesligado() override;
    ILogDB& logNomeUsuarioTALV(const QString& ANomeUsuarioTALV) override;
    ILogDB& logCpfUsuarioTALV(const QString& ACpfUsuarioTALV) override;
    ILogDB& logAddHeaderLog(const QString& ATexto) override;
    ILogDB& addTabelaIgnoraLog(const QString& ATabela) override;
    ILogDB& removeTabelaIgnoraLog(const QString& ATabela) override;
    ILogDB& addTextoLog(const QString& ATexto, int ADB) override;
    ILogDB& addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, int ADB) override;
    ILogDB& addTextoLog(const QString& ATexto, TAcaoLogDB AAcao, const QString& ATabela,
                        int ADB) override;

private:
    TLogDB(fb::Connection& conexao, ColetaAmbienteLog coleta);
    void setConexao(fb::Connection* conexao);
    void defineVariavel(const QString& nome, const QString& valor);
    // Runs the statement while the connection is open; skipped silently otherwise.
    void executaSQL(const QString& sql);
    void executaSQLParams(const QString& sql, const QStringList& nomes,
                          const QVariantList& valores);
    void excecaoDeTabela(const QString& tabela);

    fb::Connection* FConexaoFD;
    ColetaAmbienteLog coleta_;
};
