#pragma once

#include "pcasp/PCASP.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Provider.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Resolver.h"

#include <QString>

#include <memory>

namespace fb {
class Connection;
}

// The state audit courts whose predicates the data module asks.
enum class TribunalPCASP { MT, RO, PA, RS, PI, PE, SE, CE, AL, MG, PR, TO };

// What the data module takes from the main data module: its connections and work queries, the
// registry row, the court predicates, the parameter reader, its messages and the database-error
// analyser. The application frame gives the module its own implementation over the main data
// module; tests give one over the fixture databases.
class IContextoPCASP
{
public:
    virtual ~IContextoPCASP() = default;
    // The accounting connection, the work query on it and the code-table work query (whose
    // connection is the code-table connection).
    virtual fb::Connection& Conexao() = 0;
    virtual ds::Query& cdsAux() = 0;
    virtual ds::Query& CdsPCasp() = 0;

    virtual bool TCE(TribunalPCASP tribunal) = 0;
    virtual bool UsaPCASP() = 0;
    // MEXER of the registry row (the registry's client dataset opened when closed) and the
    // exercise of the registry object.
    virtual QString Mexer() = 0;
    virtual int ExercicioCadcli() = 0;
    // The registry's entity filter (keyword, optional alias, "DB = n"), empty for entity -1.
    virtual QString FiltraDB(const QString& alias, const QString& keyword) = 0;
    virtual QString RETORNA_PARAMETRO(const QString& modulo, const QString& parametro) = 0;
    // The revenue structure of 2018 onwards applies (the main data module's translation object).
    virtual bool NovaEstruturaReceita() = 0;

    virtual void Aviso(const QString& texto) = 0;
    virtual void Informacao(const QString& texto) = 0;
    virtual void trataErroBanco(const QString& texto) = 0;
};

// The PCASP filter or account of a code; a failure is told to the user and reported here too, so
// that no caller runs its query with a filter that silently went missing.
struct FiltroPCASP
{
    QString filtro;
    bool falhou = false;
    QString erro; // the failure's own text
};

// What a failed update of the module's client datasets does with its row.
enum class AcaoReconciliacao { Cancelar, Corrigir };

// The translation data module; created before the main data module, whose creation fills its
// translation object.
class TdmPCASP
{
public:
    explicit TdmPCASP(std::shared_ptr<IContextoPCASP> contexto = nullptr);
    ~TdmPCASP();
    TdmPCASP(const TdmPCASP&) = delete;
    TdmPCASP& operator=(const TdmPCASP&) = delete;

    std::shared_ptr<IPCASP> PCASP_OBJ;

    // The resource-source detail (FONRO) is in use.
    bool Usa_Fonro();
    // The MT detail level applies to the budget record.
    bool AtivaNivelDetalha(const QString& varFicha);
    // The accounting database's script and the code tables' event version are recent enough;
    // with MSG the user is told why not.
    bool TABDEF_OK_PCASP(bool MSG);
    FiltroPCASP RETORNA_FILTRO_PCASP(const QString& Tipo, const QString& tpfiltro,
                                     const QString& Codigo, const QString& _FichaReceitaDedutora);

    // The valid expense natures and the state chart of accounts of the accounting database.
    ds::Query QrValidaCatec;
    ds::Provider DspValidaCatec{QrValidaCatec};
    ds::ClientDataSet CdsValidaCatec;
    ds::Query SQLCDSCONPLA_TCE;
    ds::Provider DSPCDSCONPLA_TCE{SQLCDSCONPLA_TCE};
    ds::ClientDataSet CDSCONPLA_TCE;

    void QrValidaCatecBeforeOpen();
    void SQLCDSCONPLA_TCEBeforeOpen();
    AcaoReconciliacao CdsValidaCatecReconcileError(const ds::UpdateError& erro);
    AcaoReconciliacao CDSCONPLA_TCEReconcileError(const ds::UpdateError& erro);

private:
    IContextoPCASP& contexto();

    std::shared_ptr<IContextoPCASP> FContexto;
};

extern TdmPCASP* dmPCASP;

// The minimum script of the accounting database and event version of the code tables.
constexpr int kScriptMinimoPCASP = 18618;
constexpr int kVersaoEventosMinimaPCASP = 2623;
