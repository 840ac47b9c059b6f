#pragma once

#include "vizid/GeraBimestralSQL.h"

#include <QString>

#include <vector>

namespace bench {

// The section of the run a query belongs to, in the run's order.
enum class Secao {
    Receita,
    Remuneracao,
    Despesa,
    RapCancelados,
    RapNaoCumprido,
    DispCaixa,
    FonteCons,
    RapInscritos,
    RapPagos,
    RapCancelPres
};
constexpr int kSecoes = 10;
const char* nomeSecao(Secao secao);

struct ConsultaCarregador
{
    Secao secao;
    bool seguinte; // on the next exercise's database
    QString sql;   // may name :CODIGO_EMPRESA, the health fund's unit
};

// The SELECT statements the loaders of a sixth-bimester run issue, in the run's order, with the
// texts the loaders take from geracaosql; the next exercise's only when it exists.
std::vector<ConsultaCarregador> consultasDoSextoBimestre(const geracaosql::Periodo& p,
                                                         const QString& filtroCodre,
                                                         const QString& filtroFundo,
                                                         bool comSeguinte);

} // namespace bench
