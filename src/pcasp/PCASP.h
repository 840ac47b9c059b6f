#pragma once

#include "pcasp/ComplementoFonteSTN.h"
#include "pcasp/FinalidadeRecurso.h"
#include "pcasp/PCASPDataAccess.h"
#include "pcasp/PCASPUF.h"
#include "pcasp/PCASPValues.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// The translation service of one entity for one exercise: which state's revenue table, expense
// table and chart of accounts apply, whether PCASP is in use, code levels.
class IPCASP
{
public:
    virtual ~IPCASP() = default;
    virtual int VersaoEvento() = 0;
    virtual bool UtilizaPcasp() = 0;
    virtual bool UtilizaPlanoPadrao() const = 0;
    virtual QString UF_RECEITA() const = 0;
    virtual QString UF_DESPESA() const = 0;
    virtual QString UF_PLANO() const = 0;
    virtual bool UtilizaNovaEstruturaReceita() const = 0;
    virtual int NivelReceita() const = 0;

    // Version, translation, flag and mask queries.
    virtual bool VersaoEventoMinima(int versao) = 0;
    virtual std::shared_ptr<IPCASPDespesaResult> RetornaPCASPDespesa(const QString& catec) = 0;
    virtual std::shared_ptr<IPCASPReceitaResult> RetornaPCASPReceita(const QString& codre) = 0;
    virtual bool UtilizaPcaspEstadual() = 0;
    virtual QString MascaraReceita() const = 0;
    virtual QString MascaraFonteSTN() const = 0;
    virtual int TamanhoSubdesdobro(const QString& uf) const = 0;
    virtual QString RetornaContaContrapartida(const QString& conta) = 0;
    // The key columns of a current-account row of CONDIA_TCE for the state's court: the field
    // names ("A"), a select list ("S") or a key text ("G"); no value for another mode.
    virtual QVariant CamposContaCorrenteTCE(int Tipo, const QString& Modo) const = 0;

    // Resource-purpose filters: an SQL condition over expense rows, or the fill of a list.
    virtual QString FiltroFinalidadeCovidEmenda(const QString& alias, quint8 finalidade,
                                                ControleFinalidade* controle) = 0;
    virtual QString FiltroFinalidadeFonte(const QString& alias, quint8 finalidade,
                                          ControleFinalidade* controle) = 0;
    virtual QString FiltroFinalidade(const QString& alias, const QString& aliasAnterior,
                                     TFinalidadeRecurso finalidade,
                                     ControleFinalidade* controle) = 0;

    // Fragments of the matrix of balances (select "S", join "L", group-by "G", and for the
    // source-detail variant the key columns "A"); no value when none applies.
    virtual QVariant CamposMSC(int tipo, const QString& parte) const = 0;
    virtual QVariant CamposMSCFonro(int tipo, const QString& parte) const = 0;

    // Stored contents of an auxiliary file; no value (the empty parameter) when there is none,
    // so that a missing file differs from an empty one.
    virtual std::optional<QVariant> RetornaArquivoAuxiliar(const QString& nomeArquivo) = 0;
    virtual QString FiltroRecursoProprio(const QString& alias) const = 0;
    virtual bool ExisteCatecNacional(const QString& catec, bool somenteAnalitico) = 0;
    virtual QString FiltroCatec(const QString& catec, const QString& detalhe) = 0;

    // Movement probes and national tables.
    virtual bool ExisteMovimentoMes(int mes, const QString& empresa) = 0;
    virtual bool CarregaComplementoFonteSTN(ControleComplemento* controle, const QString& fonte,
                                            const QString& origem, const QString& funcao,
                                            const QString& natureza, int indicador) const = 0;
    virtual bool CarregaComboComplementoFonteSTN(ControleComplemento* controle,
                                                 const QString& fonte, int indicador) const = 0;
    virtual ds::DataPacket RetornaCatecNacional() = 0;
    virtual bool VerificaElementoModalidade(const QString& catec) const = 0;
    virtual bool UtilizaPadrao2022() const = 0;

    // Copies this object's state into the target, creating it when empty.
    virtual void Assign(std::shared_ptr<IPCASP>& target) const = 0;
};

class TPCASP : public IPCASP
{
public:
    // Raises the refusal of a multi-entity registry without an entity number; failing queries
    // raise the database error.
    static std::shared_ptr<IPCASP> Create(const QString& estado, const QString& exercicio,
                                          std::shared_ptr<IPCASPDataAccess> dataAccess, int db);
    static std::shared_ptr<TPCASP> CreateVazio();

    int VersaoEvento() override;
    bool UtilizaPcasp() override;
    bool UtilizaPlanoPadrao() const override { return FUtilizaPlanoPadrao; }
    QString UF_RECEITA() const override { return F_UF_RECEITA; }
    QString UF_DESPESA() const override { return F_UF_DESPESA; }
    QString UF_PLANO() const override { return F_UF_PLANO; }
    bool UtilizaNovaEstruturaReceita() const override;
    int NivelReceita() const override;
    void Assign(std::shared_ptr<IPCASP>& target) const override;

    bool VersaoEventoMinima(int versao) override;
    std::shared_ptr<IPCASPDespesaResult> RetornaPCASPDespesa(const QString& catec) override;
    std::shared_ptr<IPCASPReceitaResult> RetornaPCASPReceita(const QString& codre) override;
    bool UtilizaPcaspEstadual() override;
    QString MascaraReceita() const override;
    QString MascaraFonteSTN() const override;
    int TamanhoSubdesdobro(const QString& uf) const override;
    QString RetornaContaContrapartida(const QString& conta) override;
    QVariant CamposContaCorrenteTCE(int Tipo, const QString& Modo) const override;

    QString FiltroFinalidadeCovidEmenda(const QString& alias, quint8 finalidade,
                                        ControleFinalidade* controle) override;
    QString FiltroFinalidadeFonte(const QString& alias, quint8 finalidade,
                                  ControleFinalidade* controle) override;
    QString FiltroFinalidade(const QString& alias, const QString& aliasAnterior,
                             TFinalidadeRecurso finalidade, ControleFinalidade* controle) override;

    QVariant CamposMSC(int tipo, const QString& parte) const override;
    QVariant CamposMSCFonro(int tipo, const QString& parte) const override;

    std::optional<QVariant> RetornaArquivoAuxiliar(const QString& nomeArquivo) override;
    QString FiltroRecursoProprio(const QString& alias) const override;
    bool ExisteCatecNacional(const QString& catec, bool somenteAnalitico) override;
    QString FiltroCatec(const QString& catec, const QString& detalhe) override;

    bool ExisteMovimentoMes(int mes, const QString& empresa) override;
    bool CarregaComplementoFonteSTN(ControleComplemento* controle, const QString& fonte,
                                    const QString& origem, const QString& funcao,
                                    const QString& natureza, int indicador) const override;
    bool CarregaComboComplementoFonteSTN(ControleComplemento* controle, const QString& fonte,
                                         int indicador) const override;
    ds::DataPacket RetornaCatecNacional() override;
    bool VerificaElementoModalidade(const QString& catec) const override;
    bool UtilizaPadrao2022() const override;

    // Read by the per-state builders.
    const QString& Estado() const { return FEstado; }
    const QString& Exercicio() const { return FExercicio; }
    const QString& FiltroFonte() const { return FFiltroFonte; }
    bool PCASPAtivo() const { return FPCASPAtivo; }
    int DB() const { return FDB; }
    // The national expense-nature list; empty until the first national lookup loads it.
    const ds::DataPacket& CdsNMSC() const;

    QString FiltroDB(const QString& alias, const QString& tpFiltro) const;

private:
    TPCASP() = default;
    void CarregaUFPadrao();
    bool ConsultaUtilizaPcasp();
    const ds::DataPacket& CarregaCatecNacional();

    std::shared_ptr<IPCASPDataAccess> FDataAccess;
    bool FPCASPAtivo = false;
    QString FExercicio;
    int FDB = 0;
    std::optional<ds::DataPacket> _CdsNMSC; // national expense-nature list, loaded on first use
    QString FEstado;
    QString FFiltroFonte;
    bool FUtilizaPcasp = false;
    bool FUtilizaPlanoPadrao = false;
    bool FCunsultaUtilizaPcasp = false;
    QString F_UF_RECEITA, F_UF_DESPESA, F_UF_PLANO;
};

// The text refusing a multi-entity registry read without an entity number.
extern const QString kPCASPSemDB;
