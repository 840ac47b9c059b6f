#pragma once

#include "data/BaseDados.h"
#include "data/TClientDataSet.h"
#include "platform/dataset/Provider.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "verification/RegrasContexto.h"

#include <QString>

#include <map>
#include <set>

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
    // The one entity of MG that the rules of that state let through, up to 2017.
    bool Verifica_CamaraVeskoMG() const;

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
    QString DBFilter(const QString& alias, const QString& keyword) const;
    int exercicio() const;
    void preparaSessao();
    const std::set<int>& fontesDoAno(int ano) const;

    fb::Connection Conexao;
    fb::Connection ConexaoPCASP;
    fb::Connection ConexaoAnt;

    ds::Query Qrx{&Conexao};
    ds::Query Qra{&ConexaoAnt};
    ds::Query QrxGrava{&Conexao};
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
};

// Makes the main data module create the verification object on its first read.
void registraVerificacoesCadastro();

// The refusal of a registry with more than one tax number read without an entity number.
extern const QString kVerificacoesSemDB;
