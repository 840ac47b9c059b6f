/*
 * Lists the SQL statements a benchmark runs one by one to time each section of the sixth-bimester
 * run. The texts come from geracaosql; this code only picks the arguments, tags each statement
 * with its section and marks those meant for the next exercise's database. The order of the calls
 * is the order in which the statements are returned.
 */
#include "ConsultasCarregadores.h"

#include "vizid/GeraBimestralRegras.h"
#include "vizid/GeraBimestralSQLDespesa.h"
#include "vizid/GeraBimestralSQLLinhasFixas.h"

namespace bench {

namespace {

// Indexed by the value of Secao, so the two must keep the same order. Too many names fail to
// compile, but a missing one leaves a null pointer at the end.
constexpr const char* kNomes[kSecoes] = {
    "Receitas",
    "Remuneração",
    "Despesas (14 grupos)",
    "RAP cancelados",
    "Limite não cumprido",
    "Disponibilidade de caixa",
    "Consórcio",
    "RAP inscritos",
    "RAP pagos",
    "RAP cancelados/prescritos",
};

// The reference years of the two sections of commitments by modality, counted back from the
// exercise: cancelled payables from the exercise itself, the unmet minimum from the year before.
constexpr int kAnosCancelados = 12;
// For exercise 2025 the cancelled payables cover 2025 down to 2014 and the unmet minimum 2024 down
// to 2014: both end on the same year.
constexpr int kAnosNaoCumprido = 11;

} // namespace

const char* nomeSecao(Secao secao)
{
    // No range check: the value must be below kSecoes.
    return kNomes[static_cast<int>(secao)];
}

std::vector<ConsultaCarregador> consultasDoSextoBimestre(const geracaosql::Periodo& p,
                                                         const QString& filtroCodre,
                                                         const QString& filtroFundo,
                                                         bool comSeguinte)
{
    std::vector<ConsultaCarregador> c;
    auto junta = [&](Secao s, const QString& sql, bool seguinte = false) {
        c.push_back({s, seguinte, sql});
    };
    junta(Secao::Receita, geracaosql::receita(p, filtroCodre));
    if (comSeguinte)
        junta(Secao::Receita, geracaosql::receitaSeguinte(p, filtroCodre), true);
    junta(Secao::Remuneracao, geracaosql::remuneracao(p, filtroCodre));
    junta(Secao::Despesa, geracaosql::despesa(p));
    junta(Secao::Despesa, geracaosql::restosDespesa());
    if (comSeguinte)
        junta(Secao::Despesa, geracaosql::despesaSeguinte(p), true);
    for (int n = 0; n < kAnosCancelados; ++n)
        junta(Secao::RapCancelados, geracaosql::rapCancelados(p, p.ano - n));
    for (int n = 1; n <= kAnosNaoCumprido; ++n)
        junta(Secao::RapNaoCumprido, geracaosql::rapNaoCumprido(p, p.ano - n));
    junta(Secao::DispCaixa, geracaosql::dispCaixa(p, filtroFundo));
    // Line types are numbered from 1, here and in the three loops below.
    for (int tipo = 1; tipo <= kTiposLinhaFonte; ++tipo)
        junta(Secao::FonteCons, geracaosql::fonteCons(p, tipo));
    for (int tipo = 1; tipo <= kTiposLinhaFonte; ++tipo)
        junta(Secao::RapInscritos, geracaosql::rapInscritos(p, tipo));
    for (int tipo = 1; tipo <= kTiposLinhaFonte; ++tipo)
        junta(Secao::RapPagos, geracaosql::rapPagos(p, tipo));
    for (int tipo = 1; tipo <= kTiposLinhaFonte; ++tipo)
        junta(Secao::RapCancelPres, geracaosql::rapCancelPres(p, tipo));
    return c;
}

} // namespace bench
