// The loaders of the fixed-line sections: one query per line (one for all lines of the cash
// availability), each leaving one row per line for the section's writer.

#include "vizid/UdmGeraBimestral.h"

#include "data/BaseDados.h"
#include "vizid/CargaRestosPorFonte.h"
#include "vizid/GeraBimestralRegras.h"
#include "vizid/GeraBimestralSQLLinhasFixas.h"
#include "vizid/LinhaTrabalho.h"

#include <QStringList>

#include <functional>
#include <span>
#include <vector>

using Gauge = ITelaGeracao::Gauge;

namespace {

// A line of the sections of expense borne by cancelled payables or by the unmet limit: how many
// years before the exercise its reference year is, and its VIZID line number.
struct LinhaExecucao
{
    int anosAntes;
    int linhaNumero;
};

constexpr LinhaExecucao kLinhasRAPCancelados[] = {
    {0, 2592}, {1, 2134}, {2, 2132}, {3, 1624}, {4, 793},  {5, 792},
    {6, 791},  {7, 790},  {8, 789},  {9, 788},  {10, 787}, {11, 786},
};

constexpr LinhaExecucao kLinhasRAPNaoCumprido[] = {
    {1, 2593}, {2, 2135}, {3, 2133}, {4, 1623}, {5, 785},  {6, 784},
    {7, 783},  {8, 782},  {9, 781},  {10, 780}, {11, 779},
};

// Which result column feeds which column of the line set.
struct Coluna
{
    QString origem;
    QString destino;
};

// Runs each line's query on one temporary query of the accounting connection and appends the
// line's row: its key and the amounts of the query's single row.
void carregaLinhas(ds::DataSet& linhas, int quantas, const std::function<QString(int)>& sql,
                   const std::function<void(ds::DataSet&, int)>& chave,
                   const std::vector<Coluna>& colunas, const std::function<void()>& passo)
{
    TFDQuery consulta(&dm->Conexao);
    for (int n = 0; n < quantas; ++n) {
        consulta.setSql(sql(n));
        consulta.open();
        linhas.append();
        chave(linhas, n);
        for (const Coluna& c : colunas)
            linhas.setValue(c.destino, valorDe(consulta.value(c.origem)));
        linhas.post();
        passo();
    }
}

const std::vector<Coluna> kColunasExecucao = {
    {QStringLiteral("EMPENHADO"), QStringLiteral("EMPENHADO")},
    {QStringLiteral("LIQUIDADO"), QStringLiteral("LIQUIDADO")},
    {QStringLiteral("PAGO"), QStringLiteral("PAGO")},
};

} // namespace

void TdmGeraBimestral::CARREGA_RAP_CANCELADOS()
{
    const geracaosql::Periodo p = periodo();
    const std::span<const LinhaExecucao> tabela(kLinhasRAPCancelados);
    carregaLinhas(
        cdsRAPCancelados, static_cast<int>(tabela.size()),
        [&](int n) { return geracaosql::rapCancelados(p, p.ano - tabela[n].anosAntes); },
        [&](ds::DataSet& linha, int n) {
            linha.setValue(QStringLiteral("LINHA_NUMERO"), tabela[n].linhaNumero);
        },
        kColunasExecucao, [this] { ATUALIZA_GAUGE(Gauge::Parte, kMantem, kMantem, true); });
}

void TdmGeraBimestral::CARREGA_RAP_NAO_CUMPRIDO()
{
    const geracaosql::Periodo p = periodo();
    const std::span<const LinhaExecucao> tabela(kLinhasRAPNaoCumprido);
    carregaLinhas(
        cdsRAPNaoCumprido, static_cast<int>(tabela.size()),
        [&](int n) { return geracaosql::rapNaoCumprido(p, p.ano - tabela[n].anosAntes); },
        [&](ds::DataSet& linha, int n) {
            linha.setValue(QStringLiteral("LINHA_NUMERO"), tabela[n].linhaNumero);
        },
        kColunasExecucao, [this] { ATUALIZA_GAUGE(Gauge::Parte, kMantem, kMantem, true); });
}

void TdmGeraBimestral::CARREGA_DISP_CAIXA()
{
    ds::ClientDataSet& caixa = dispCaixa.cds;
    caixa.close();
    caixa.setCommandText(geracaosql::dispCaixa(periodo(), FILTRO_FUNDO));
    // The health fund's unit is the same for every line of the query.
    if (codigoEmpresaFundo_)
        caixa.params().setValue(QStringLiteral("CODIGO_EMPRESA"), *codigoEmpresaFundo_);
    caixa.open();
    caixa.first();
}

void TdmGeraBimestral::CARREGA_FONTE_CONS()
{
    const geracaosql::Periodo p = periodo();
    carregaLinhas(
        cdsFonteCons, kTiposLinhaFonte, [&](int n) { return geracaosql::fonteCons(p, n + 1); },
        [](ds::DataSet& linha, int n) { linha.setValue(QStringLiteral("CODIGO"), n + 1); },
        {{QStringLiteral("EMPENHADO"), QStringLiteral("V0")},
         {QStringLiteral("LIQUIDADO"), QStringLiteral("V1")},
         {QStringLiteral("PAGO"), QStringLiteral("V2")}},
        [this] { ATUALIZA_GAUGE(Gauge::Parte, kMantem, kMantem, true); });
}

// Appends the per-source lines, one row per line kind with its amounts, stepping the gauge once
// per line.
void TdmGeraBimestral::poeLinhasPorFonte(ds::DataSet& linhas,
                                         const std::vector<restosfonte::Valores>& valores)
{
    for (std::size_t n = 0; n < valores.size(); ++n) {
        linhas.append();
        linhas.setValue(QStringLiteral("CODIGO"), static_cast<int>(n + 1));
        for (const auto& [coluna, valor] : valores[n])
            linhas.setValue(coluna, valor.toDouble());
        linhas.post();
        ATUALIZA_GAUGE(Gauge::Parte, kMantem, kMantem, true);
    }
}

void TdmGeraBimestral::CARREGA_RAP_INSCRITOS()
{
    poeLinhasPorFonte(cdsRAPInscritos,
                      restosfonte::inscritos(dm->Conexao, periodo(), sextoBimestre(), carga_));
}

void TdmGeraBimestral::CARREGA_RAP_PAGOS()
{
    poeLinhasPorFonte(cdsRAPPagos, restosfonte::pagos(dm->Conexao, periodo(), carga_));
}

void TdmGeraBimestral::CARREGA_RAP_CANCEL_PRES()
{
    poeLinhasPorFonte(cdsRAPCancelPres,
                      restosfonte::canceladosPrescritos(dm->Conexao, periodo(), carga_));
}
