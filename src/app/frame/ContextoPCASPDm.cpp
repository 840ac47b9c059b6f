/*
 * Answers the PCASP module by forwarding to the main data module, to its entity record or to free
 * functions. Nothing is kept between calls, so an answer follows whatever dm holds at that moment.
 * Calls that need the module go through modulo(), and those that need the entity record through
 * registro(), which itself starts from modulo(). Both throw AppException when their object is
 * absent, so the code after them works on a reference without testing for null.
 */
#include "app/frame/ContextoPCASPDm.h"

#include "common/AppException.h"
#include "data/BaseDados.h"
#include "data/Helpers.h"
#include "data/TrataErroBanco.h"
#include "data/UTCE_verifica.h"
#include "platform/text/Convert.h"

namespace {

Tdm& modulo()
{
    if (!dm)
        throw AppException(QStringLiteral("O módulo de dados principal não foi criado."));
    return *dm;
}

struct Predicado
{
    TribunalPCASP tribunal;
    bool (*predicado)();
};

constexpr Predicado kPredicados[] = {
    {TribunalPCASP::MT, TCE_MT}, {TribunalPCASP::RO, TCE_RO}, {TribunalPCASP::PA, TCE_PA},
    {TribunalPCASP::RS, TCE_RS}, {TribunalPCASP::PI, TCE_PI}, {TribunalPCASP::PE, TCE_PE},
    {TribunalPCASP::SE, TCE_SE}, {TribunalPCASP::CE, TCE_CE}, {TribunalPCASP::AL, TCE_AL},
    {TribunalPCASP::MG, TCE_MG}, {TribunalPCASP::PR, TCE_PR}, {TribunalPCASP::TO, TCE_TO},
};

TCadCli& registro()
{
    Tdm& m = modulo();
    if (!m.Cadcli)
        throw AppException(QStringLiteral("O cadastro da entidade não foi lido."));
    return *m.Cadcli;
}

} // namespace

fb::Connection& ContextoPCASPDm::Conexao()
{
    return modulo().Conexao;
}

ds::Query& ContextoPCASPDm::cdsAux()
{
    return modulo().cdsAux;
}

ds::Query& ContextoPCASPDm::CdsPCasp()
{
    return modulo().CdsPCasp;
}

bool ContextoPCASPDm::TCE(TribunalPCASP tribunal)
{
    // Only the predicate of the tribunal asked about runs; a tribunal without an entry in the
    // table gives false.
    for (const Predicado& p : kPredicados)
        if (p.tribunal == tribunal)
            return p.predicado();
    return false;
}

bool ContextoPCASPDm::UsaPCASP()
{
    // The leading :: picks the free function; without it the method would call itself forever.
    return ::UsaPCASP();
}

QString ContextoPCASPDm::Mexer()
{
    return modulo().entidadeTCE().mexer;
}

int ContextoPCASPDm::ExercicioCadcli()
{
    return text::toInt32(registro().Exercicio());
}

QString ContextoPCASPDm::FiltraDB(const QString& alias, const QString& keyword)
{
    return registro().FiltraDB(alias, keyword);
}

QString ContextoPCASPDm::RETORNA_PARAMETRO(const QString& modulo, const QString& parametro)
{
    // The parameter modulo hides the helper of the same name, so the helper is reached through ::.
    return ::modulo().RETORNA_PARAMETRO(modulo, parametro);
}

bool ContextoPCASPDm::NovaEstruturaReceita()
{
    return ::NovaEstruturaReceita();
}

void ContextoPCASPDm::Aviso(const QString& texto)
{
    MensagemOK(texto, TipoDialogo::Aviso);
}

void ContextoPCASPDm::Informacao(const QString& texto)
{
    MensagemOK(texto, TipoDialogo::Informacao);
}

void ContextoPCASPDm::trataErroBanco(const QString& texto)
{
    ::trataErroBanco(texto);
}
