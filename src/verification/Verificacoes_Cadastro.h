#pragma once

#include "data/BaseDados.h"
#include "data/TClientDataSet.h"
#include "data/TFDQuery.h"
#include "platform/dataset/Provider.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "verification/FonteExtraSP.h"
#include "verification/RegrasContexto.h"

#include <QString>

#include <map>
#include <optional>
#include <set>

namespace carga {
struct Ambiente;
}

// The registry verification object: its own connections to the accounting database of the
// exercise, to the code tables and to a previous exercise, the entity's registry values that
// every rule needs, and the rules themselves.
//
// The accounting connection carries the entity context and has the audit log switched off.
// Both are session variables that a new attachment does not have, so every attach of that
// connection (the first one and any after FechaConexoes) sets them again before it is used.
class TVerificacoesCadastro
{
public:
    // Connects the accounting database and reads the registry row. Refuses a registry with more
    // than one tax number when no entity number is given; any failure closes what was opened
    // and reaches the caller.
    explicit TVerificacoesCadastro(const VerificacaoArgs& args);
    ~TVerificacoesCadastro();
    TVerificacoesCadastro(const TVerificacoesCadastro&) = delete;
    TVerificacoesCadastro& operator=(const TVerificacoesCadastro&) = delete;

    // Switches the audit log of the accounting connection on again and closes every
    // connection; the datasets are emptied. Nothing in this module calls it.
    void Destroy();
    // Closes the three connections; a later use attaches again with the session prepared.
    void FechaConexoes();
    QString Erros() const { return VErros; }

    bool VALIDA_FUNCAOSUBFUNCAO(const QString& F, const QString& S) const;
    // Resource-source part, detail, function and subfunction rules of the state and exercise.
    // A code or year that the rule must read as a number and is not one raises
    // text::ConversionError.
    bool VALIDA_IDUSO_FR(const QString& X) const;
    bool VALIDA_GRUPO_FR(const QString& X) const;
    bool VALIDA_CODIGO_FR(const QString& X) const;
    bool VALIDA_FONRO_FR(const QString& X) const;
    bool VALIDA_FUNCAO(const QString& X) const;
    bool VALIDA_SUBFUNCAO(const QString& X, const QString& ANO) const;

    // Municipality coordinate ranges of the state's table; the connections are closed after.
    QString GetIntervaloLatitude(const QString& Cod);
    QString GetIntervaloLongitude(const QString& Cod);
    bool LatitudePermitida(const QString& Cod, const QString& Latitude);
    bool LongitudePermitida(const QString& Cod, const QString& Longitude);
    // Child-and-adolescent budget areas and sub-areas.
    QStringList CarregaComboarea_OCA(const QString& Funcao, const QString& SubFuncao,
                                     const QString& Tp, bool LimpaCampos) const;
    QStringList CarregaComboSubArea_OCA(const QString& Area, const QString& Tp,
                                        bool LimpaCampos) const;
    // MA resource-source compositions; no list for another state.
    std::optional<QStringList> Composicoes(const QString& UF) const;
    bool Composicao_valida(QString& Foniduso, QString& FONGRUPO, QString& Foncodigo,
                           QString& FONRO) const;
    QString Composicao_valida_string(const QString& Desdobro) const;
    // PI court source combinations.
    bool VALIDA_COMPL_FONTE_SAGRES_PI(const QString& FONGRUPO, const QString& FONRO, QString& MSG,
                                      const QString& TIPO_ENTIDADE) const;
    bool VALIDA_VINGRUPO_SAGRES_PI(const QString& FONGRUPO, const QString& VINGRUPO,
                                   QString& MSG) const;
    // Application group rules.
    bool VERIFICA_GRUPO_VINCULO(const QString& X) const;
    bool VALIDA_VINGRUPO(const QString& VINGRUPO) const;
    bool VALIDA_APLICACAO(const QString& VINGRUPO, const QString& VINCODIGO) const;
    // The VALOR of CONFIG_TALV for the module and parameter, kept per module and parameter.
    QString ReadConfigParam(const QString& modulo, const QString& parametro);
    // Extra-budget sources of SP.
    bool Existe_Fonte_Extra() const;
    bool Obriga_fonte_extra_tce();
    QString Retorna_Fonte_Extra(const QString& AtpFonte) const;
    bool Fonte_Extra_Valida(const QString& AtpFonte, const QString& AFonte);
    bool Valida_Fonte_Extra(const QString& Foninduso, const QString& FONGRUPO,
                            const QString& Foncodigo, const QString& FONRO, const QString& VINGRUPO,
                            const QString& VINCODIGO, const QString& TipoValidacao,
                            QString& MsgErro);
    bool Valida_Fonte_Orcam(const QString& Foninduso, const QString& FONGRUPO,
                            const QString& Foncodigo, const QString& FONRO, const QString& VINGRUPO,
                            const QString& VINCODIGO, const QString& TipoValidacao,
                            QString& MsgErro) const;
    // MG and GO source derivations and the revenue-to-source links of the code tables.
    QString RetornaFoniduso_SICOMMG(const QString& VINGRUPO) const;
    QString RetornaFongrupo_SICOMMG(const QString& VINGRUPO) const;
    bool UtilizaVinculoReceitaFonte() const;
    QString RetornaFiltroVincReceita(const QString& Codre, const QString& CampoSQL,
                                     const QString& CampoFonteRetorno,
                                     const QStringList* Filtros = nullptr);
    bool ValidaVinculoReceitaFonte(const QString& Codre, const QString& Fonte,
                                   const QString& CampoFonteRetorno,
                                   const QStringList* Filtros = nullptr);
    QString MontaFiltroVinculoReceitaFonte(const QString& CampoSQL, const QString& Codre,
                                           const QString& CampoFonteRetorno,
                                           const QStringList* Filtros = nullptr);
    // Whether the entity's chart of accounts must be updated (the probes of the state and year).
    bool VERIFICA_SE_ATUALIZA_PLANO();

    // Points the previous exercise's connection at the database and opens it with the entity's
    // context; false when it cannot be opened.
    bool OpenPreviousDatabase(const QString& Path);
    // The integrity report: one line per problem found (with the carried-over extra commitment
    // correction as one of its steps); the connections are closed at the end.
    QStringList VERIFICACOES_COM_ERRO();
    // The resource-source consistency report, after filling what can be filled.
    QStringList VERIFICACOES_DESCON_DETALHE();
    // What to do about an expense form and its extra form whose sources disagree.
    QString ReportFichaExtraMismatch(const QString& Ficha, const QString& FichaExtra);
    // The one entity of MG that the rules of that state let through, up to 2017.
    bool Verifica_CamaraVeskoMG() const;

    // The code-table loads: the state court's resource-source and application tables (after the
    // national fonte STN table), the fonte STN table alone, and the sustainable-development goals.
    // Failures show an error box and stay in Erros; the connections end closed.
    void ATUALIZA_FONTES();
    void ATUALIZA_FONTE_STN();
    void ATUALIZA_OBJETIVO_META_ODS();

    // Fonte STN rules. A year (Mexer) or a code that is not a whole number raises
    // text::ConversionError.
    bool VALIDA_FONTESTN(const QString& F) const;
    bool VALIDA_COMPL_FONTESTN(const QString& F) const;
    // The valid codes of the exercise for an SQL IN condition; empty before 2019.
    QString RETORNA_LISTA_FONTE_STN() const;
    // In 2019, the stored eight-digit code that extends a short one (empty when there is none);
    // otherwise the code unchanged.
    QString RETORNA_FONTE_STN(const QString& FONTE_STN);
    // The fonte STN that the resource-source parts give, a question when the given one differs,
    // or empty.
    QString RETORNA_FONTE_STN_TCE(const QString& FONIDUSO, const QString& FONGRUPO,
                                  const QString& FONCODIGO, const QString& FONRO,
                                  const QString& FONTE_STN) const;
    // The same for the fonte STN complement.
    QString RETORNA_COMPL_STN_TCE(const QString& FONCODIGO, const QString& FONRO,
                                  const QString& COMPLEMENTO_STN) const;

    // The connections, attached when closed (the accounting one with its session prepared).
    fb::Connection& conexao();
    fb::Connection& conexaoPCASP();
    // The previous exercise's database has no path until a report gives it one.
    fb::Connection& conexaoAnt();

    // The entity's registry values, read at creation.
    const QString Empresa;
    QString Mexer;
    QString UF;
    QString CGC;
    QString CORR_EXTRA;
    QString PCASP;
    const int FDB;
    const bool VUtilizaPlanoPadrao;

private:
    regras::Contexto contextoRegras() const;
    carga::Ambiente ambienteCarga();
    fonteextra::LeControleExtra leControleExtra();
    QString DBFilter(const QString& alias, const QString& keyword) const;
    int exercicio() const;
    void preparaSessao();
    const std::set<int>& fontesDoAno(int ano) const;

    fb::Connection Conexao;
    fb::Connection ConexaoPCASP;
    fb::Connection ConexaoAnt;

    ds::Query Qrx{&Conexao};
    ds::Query Qra{&ConexaoAnt};
    TFDQuery QrxGrava{&Conexao};
    ds::Query QAUX{&Conexao};
    ds::Provider DSPAUX{QAUX};
    TClientDataSet CDSAUX;
    ds::Query QVERIFICA{&Conexao};
    ds::Provider DSPVERIFICA{QVERIFICA};
    TClientDataSet CDSVERIFICA;
    ds::Query QANT{&ConexaoAnt};
    ds::Provider DSPANT{QANT};
    TClientDataSet CDSANT;
    // The FONTE_STN lookup keeps its rows apart from CDSAUX, which the code-table loads reuse
    // with their own texts.
    ds::Query QFONTE_STN{&Conexao};
    ds::Provider DSPFONTE_STN{QFONTE_STN};
    TClientDataSet CDSFONTE_STN;

    QString VErros;
    QString _PARAMETRO_CONTROLE_EXTRA;
    mutable std::map<int, std::set<int>> fontesPorAno_;
    mutable std::map<int, std::set<int>> complementosPorAno_;
    fonteextra::ParametrosLidos parametrosLidos_;
};

// Makes the main data module create the verification object on its first read.
void registraVerificacoesCadastro();

// The refusal of a registry with more than one tax number read without an entity number.
extern const QString kVerificacoesSemDB;
