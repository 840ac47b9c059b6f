// The verification object's rules that live in rule files of their own: each member hands the
// entity's state, year and connections to its rule.
#include "verification/Verificacoes_Cadastro.h"

#include "verification/AreasOCA.h"
#include "verification/CargaFonteSTN.h"
#include "verification/CargaFontes.h"
#include "verification/CargaODS.h"
#include "verification/CombinacoesSagresPI.h"
#include "verification/ComposicoesMA.h"
#include "verification/ConsistenciaFonte.h"
#include "verification/CoordenadasMunicipio.h"
#include "verification/CorrecaoEmpenhoExtra.h"
#include "verification/RegrasGrupoAplicacao.h"
#include "verification/RelatorioIntegridade.h"
#include "verification/SondaPlanoContas.h"
#include "verification/VinculoReceitaFonte.h"

namespace {

// Wraps the object's connection and its closing for the coordinate rules. Both functions hold the
// object by reference, so an access must not outlive it; the members below build one for a single
// call and let it go.
coordenadas::Acesso acessoCoordenadas(TVerificacoesCadastro& v)
{
    // The explicit return type matters: without it the lambda would return by value instead of
    // handing out the object's own connection. conexao() runs when the rule asks for the
    // connection, not while the access is being built.
    return {[&v]() -> fb::Connection& { return v.conexao(); }, [&v] { v.FechaConexoes(); }};
}

// The same pairing for the link rules, but over conexaoPCASP(), because TABRECEITA_FONTE is in the
// code-table database. Handing over conexao() here would also compile, so keep the two apart.
vinculo::Acesso acessoVinculo(TVerificacoesCadastro& v)
{
    return {[&v]() -> fb::Connection& { return v.conexaoPCASP(); }, [&v] { v.FechaConexoes(); }};
}

} // namespace

// Returns a reader instead of the value, so the parameter is looked up only if a rule calls it.
// The reader captures this and is valid only while the object lives. It calls ReadConfigParam,
// which is not const, so neither this member nor the ones that pass the reader on can be const.
fonteextra::LeControleExtra TVerificacoesCadastro::leControleExtra()
{
    return [this] {
        return ReadConfigParam(QStringLiteral("CONTAS"), QStringLiteral("CONTROLE_EXTRA"));
    };
}

// The state comes from the object and only the code from the caller, so one object answers for the
// municipalities of one state at a time.
QString TVerificacoesCadastro::GetIntervaloLatitude(const QString& Cod)
{
    return coordenadas::GetIntervaloLatitude(acessoCoordenadas(*this), UF, Cod);
}

QString TVerificacoesCadastro::GetIntervaloLongitude(const QString& Cod)
{
    return coordenadas::GetIntervaloLongitude(acessoCoordenadas(*this), UF, Cod);
}

// Not const, unlike the rules that take only the context: the access it builds calls conexao() and
// FechaConexoes() on this object.
bool TVerificacoesCadastro::LatitudePermitida(const QString& Cod, const QString& Latitude)
{
    return coordenadas::LatitudePermitida(acessoCoordenadas(*this), UF, Cod, Latitude);
}

bool TVerificacoesCadastro::LongitudePermitida(const QString& Cod, const QString& Longitude)
{
    return coordenadas::LongitudePermitida(acessoCoordenadas(*this), UF, Cod, Longitude);
}

QStringList TVerificacoesCadastro::CarregaComboarea_OCA(const QString& Funcao,
                                                        const QString& SubFuncao, const QString& Tp,
                                                        bool LimpaCampos) const
{
    return oca::CarregaComboarea_OCA(Funcao, SubFuncao, Tp, LimpaCampos);
}

QStringList TVerificacoesCadastro::CarregaComboSubArea_OCA(const QString& Area, const QString& Tp,
                                                           bool LimpaCampos) const
{
    return oca::CarregaComboSubArea_OCA(Area, Tp, LimpaCampos);
}

// The parameter UF hides the member of the same name: the state asked about is the caller's, while
// the context is still built from this object. The optional goes back untouched, so no value and
// an empty list stay distinct for the caller.
std::optional<QStringList> TVerificacoesCadastro::Composicoes(const QString& UF) const
{
    return composicoesma::Composicoes(UF, contextoRegras());
}

// The four parts travel as non-const references, so the rule is free to rewrite the caller's
// strings. Pass copies where the typed values must survive the check.
bool TVerificacoesCadastro::Composicao_valida(QString& Foniduso, QString& FONGRUPO,
                                              QString& Foncodigo, QString& FONRO) const
{
    return composicoesma::Composicao_valida(contextoRegras(), Foniduso, FONGRUPO, Foncodigo, FONRO);
}

QString TVerificacoesCadastro::Composicao_valida_string(const QString& Desdobro) const
{
    return composicoesma::Composicao_valida_string(contextoRegras(), Desdobro);
}

// MSG is the caller's string, handed on by reference for the rule to write to; the other texts are
// read-only.
bool TVerificacoesCadastro::VALIDA_COMPL_FONTE_SAGRES_PI(const QString& FONGRUPO,
                                                         const QString& FONRO, QString& MSG,
                                                         const QString& TIPO_ENTIDADE) const
{
    return sagrespi::VALIDA_COMPL_FONTE_SAGRES_PI(contextoRegras(), FONGRUPO, FONRO, MSG,
                                                  TIPO_ENTIDADE);
}

bool TVerificacoesCadastro::VALIDA_VINGRUPO_SAGRES_PI(const QString& FONGRUPO,
                                                      const QString& VINGRUPO, QString& MSG) const
{
    return sagrespi::VALIDA_VINGRUPO_SAGRES_PI(contextoRegras(), FONGRUPO, VINGRUPO, MSG);
}

bool TVerificacoesCadastro::VERIFICA_GRUPO_VINCULO(const QString& X) const
{
    return aplicacao::VERIFICA_GRUPO_VINCULO(contextoRegras(), X);
}

bool TVerificacoesCadastro::VALIDA_VINGRUPO(const QString& VINGRUPO) const
{
    return aplicacao::VALIDA_VINGRUPO(contextoRegras(), VINGRUPO);
}

bool TVerificacoesCadastro::VALIDA_APLICACAO(const QString& VINGRUPO,
                                             const QString& VINCODIGO) const
{
    return aplicacao::VALIDA_APLICACAO(contextoRegras(), VINGRUPO, VINCODIGO);
}

// conexao() is evaluated as an argument, so the connection is obtained on each call, before the
// rule can look at parametrosLidos_. That store belongs to the object and is the same one from
// call to call. No closing function is handed over here, unlike in the coordinate and link rules.
QString TVerificacoesCadastro::ReadConfigParam(const QString& modulo, const QString& parametro)
{
    return fonteextra::ReadConfigParam(conexao(), FDB, parametrosLidos_, modulo, parametro);
}

bool TVerificacoesCadastro::Existe_Fonte_Extra() const
{
    return fonteextra::Existe_Fonte_Extra(contextoRegras());
}

// Takes the reader of CONTROLE_EXTRA besides the context, so the answer may need the database;
// Existe_Fonte_Extra gets the context alone.
bool TVerificacoesCadastro::Obriga_fonte_extra_tce()
{
    return fonteextra::Obriga_fonte_extra_tce(contextoRegras(), leControleExtra());
}

QString TVerificacoesCadastro::Retorna_Fonte_Extra(const QString& AtpFonte) const
{
    return fonteextra::Retorna_Fonte_Extra(contextoRegras(), AtpFonte);
}

bool TVerificacoesCadastro::Fonte_Extra_Valida(const QString& AtpFonte, const QString& AFonte)
{
    return fonteextra::Fonte_Extra_Valida(contextoRegras(), leControleExtra(), AtpFonte, AFonte);
}

// The six code parts are all strings in a fixed order, so two swapped arguments compile without a
// warning. MsgErro is the only one the rule can write to.
bool TVerificacoesCadastro::Valida_Fonte_Extra(const QString& Foninduso, const QString& FONGRUPO,
                                               const QString& Foncodigo, const QString& FONRO,
                                               const QString& VINGRUPO, const QString& VINCODIGO,
                                               const QString& TipoValidacao, QString& MsgErro)
{
    return fonteextra::Valida_Fonte_Extra(contextoRegras(), leControleExtra(), Foninduso, FONGRUPO,
                                          Foncodigo, FONRO, VINGRUPO, VINCODIGO, TipoValidacao,
                                          MsgErro);
}

// Takes the same arguments as Valida_Fonte_Extra but no reader of CONTROLE_EXTRA, which is why
// this one can be const.
bool TVerificacoesCadastro::Valida_Fonte_Orcam(const QString& Foninduso, const QString& FONGRUPO,
                                               const QString& Foncodigo, const QString& FONRO,
                                               const QString& VINGRUPO, const QString& VINCODIGO,
                                               const QString& TipoValidacao, QString& MsgErro) const
{
    return fonteextra::Valida_Fonte_Orcam(contextoRegras(), Foninduso, FONGRUPO, Foncodigo, FONRO,
                                          VINGRUPO, VINCODIGO, TipoValidacao, MsgErro);
}

QString TVerificacoesCadastro::RetornaFoniduso_SICOMMG(const QString& VINGRUPO) const
{
    return vinculo::RetornaFoniduso_SICOMMG(contextoRegras(), VINGRUPO);
}

QString TVerificacoesCadastro::RetornaFongrupo_SICOMMG(const QString& VINGRUPO) const
{
    return vinculo::RetornaFongrupo_SICOMMG(contextoRegras(), VINGRUPO);
}

bool TVerificacoesCadastro::UtilizaVinculoReceitaFonte() const
{
    return vinculo::UtilizaVinculoReceitaFonte(contextoRegras());
}

// Filtros may be null, which means no filter lines. The access is a temporary that lives until the
// rule returns, long enough for the closing that the rule does on its way out.
QString TVerificacoesCadastro::RetornaFiltroVincReceita(const QString& Codre,
                                                        const QString& CampoSQL,
                                                        const QString& CampoFonteRetorno,
                                                        const QStringList* Filtros)
{
    return vinculo::RetornaFiltroVincReceita(contextoRegras(), acessoVinculo(*this), Codre,
                                             CampoSQL, CampoFonteRetorno, Filtros);
}

bool TVerificacoesCadastro::ValidaVinculoReceitaFonte(const QString& Codre, const QString& Fonte,
                                                      const QString& CampoFonteRetorno,
                                                      const QStringList* Filtros)
{
    return vinculo::ValidaVinculoReceitaFonte(contextoRegras(), acessoVinculo(*this), Codre, Fonte,
                                              CampoFonteRetorno, Filtros);
}

// The order here is CampoSQL and then Codre, the reverse of RetornaFiltroVincReceita. Both are
// strings, so the compiler will not notice a swap.
QString TVerificacoesCadastro::MontaFiltroVinculoReceitaFonte(const QString& CampoSQL,
                                                              const QString& Codre,
                                                              const QString& CampoFonteRetorno,
                                                              const QStringList* Filtros)
{
    return vinculo::MontaFiltroVinculoReceitaFonte(contextoRegras(), acessoVinculo(*this), CampoSQL,
                                                   Codre, CampoFonteRetorno, Filtros);
}

bool TVerificacoesCadastro::VERIFICA_SE_ATUALIZA_PLANO()
{
    // The executor is given a way to get the connection, not the connection itself, and stays a
    // named local so that it lives through the whole probe. Closing is handed over separately in
    // the call below.
    sondaplano::ExecutorConexao executor([this]() -> fb::Connection& { return conexao(); });
    return sondaplano::VERIFICA_SE_ATUALIZA_PLANO(contextoRegras(), executor,
                                                  [this] { FechaConexoes(); });
}

// Works on the member ConexaoAnt, the same one VERIFICACOES_COM_ERRO hands to its rule, so what
// happens to it here carries over to that check.
bool TVerificacoesCadastro::OpenPreviousDatabase(const QString& Path)
{
    return correcaoextra::OpenPreviousDatabase(ConexaoAnt, Path, FDB);
}

// Receives the whole object instead of a context, so the rule can call back the members it needs;
// the earlier database goes beside it as ConexaoAnt.
QStringList TVerificacoesCadastro::VERIFICACOES_COM_ERRO()
{
    return integridade::VERIFICACOES_COM_ERRO(*this, ConexaoAnt);
}

QStringList TVerificacoesCadastro::VERIFICACOES_DESCON_DETALHE()
{
    return consistenciafonte::VERIFICACOES_DESCON_DETALHE(*this);
}

QString TVerificacoesCadastro::ReportFichaExtraMismatch(const QString& Ficha,
                                                        const QString& FichaExtra)
{
    return consistenciafonte::ReportFichaExtraMismatch(*this, Ficha, FichaExtra);
}

// Gathers what a load works with from the object's members. The values are matched by position, so
// a member added to or moved in carga::Ambiente has to be mirrored here. The two functions capture
// this, which ties the environment to the object's life, and the last two places start with their
// default values.
carga::Ambiente TVerificacoesCadastro::ambienteCarga()
{
    return carga::Ambiente{[this]() -> fb::Connection& { return conexao(); },
                           CDSAUX,
                           CDSVERIFICA,
                           Qrx,
                           QrxGrava,
                           VErros,
                           FDB,
                           Mexer,
                           UF,
                           [this] { FechaConexoes(); },
                           {},
                           {}};
}

// Builds a new environment for each load, so what one load leaves in its last two places does not
// reach the next. It is a named local because the load is given the variable itself to work on.
void TVerificacoesCadastro::ATUALIZA_FONTES()
{
    carga::Ambiente ambiente = ambienteCarga();
    carga::ATUALIZA_FONTES(ambiente);
}

void TVerificacoesCadastro::ATUALIZA_FONTE_STN()
{
    carga::Ambiente ambiente = ambienteCarga();
    carga::ATUALIZA_FONTE_STN(ambiente);
}

void TVerificacoesCadastro::ATUALIZA_OBJETIVO_META_ODS()
{
    carga::Ambiente ambiente = ambienteCarga();
    carga::ATUALIZA_OBJETIVO_META_ODS(ambiente);
}
