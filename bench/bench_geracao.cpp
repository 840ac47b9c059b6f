// Times a full generation of the sixth bimester on a synthetic exercise against the loaders' own
// SELECT statements run alone, in the same process and on the same databases.
//
//   vizid_bench_geracao [scale]     (default 23: a large municipality)
//
// Builds the exercise in a temporary folder, starts the data modules as the main block does,
// checks the relations as the generation screen does, runs CALCULA_ARQUIVO, then runs every
// loader query fetching and discarding its rows, and prints both times per section, their ratio
// and the peak memory of the process.

#include "ConsultasCarregadores.h"
#include "ExercicioSintetico.h"

#include "data/BaseDados.h"
#include "data/UTCE_verifica.h"
#include "pcasp/UdmPCASP.h"
#include "platform/db/DatabaseTools.h"
#include "platform/db/Statement.h"
#include "platform/ini/Settings.h"
#include "platform/ui/Dialogs.h"
#include "vizid/ContextoExercicio.h"
#include "vizid/TelaGeracao.h"
#include "vizid/UdmGeraBimestral.h"
#include "vizid/UdmVIZID.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Relogio = std::chrono::steady_clock;

double segundosDesde(Relogio::time_point inicio)
{
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

long picoMemoriaKB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// Messages of the run go to standard error; nobody is there to press a button.
class MensagensNoStderr : public ui::Dialogs
{
public:
    ui::Button message(const ui::Message& m) override
    {
        std::fprintf(stderr, "[mensagem] %s: %s\n", qPrintable(m.caption),
                     qPrintable(QString(m.text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        for (unsigned b = ui::Ok; b <= ui::Close; b <<= 1)
            if (m.buttons & b)
                return static_cast<ui::Button>(b);
        return ui::Ok;
    }
};

// The run's progress with the time each status line started and ended.
class TelaCronometrada : public TelaGeracaoRegistro
{
public:
    struct Marca
    {
        QString titulo;
        Relogio::time_point inicio;
        Relogio::time_point fim;
    };

    void adicionaStatus(const QString& titulo) override
    {
        TelaGeracaoRegistro::adicionaStatus(titulo);
        marcas.push_back({titulo, Relogio::now(), {}});
    }
    void imagemStatus(int imagem) override
    {
        TelaGeracaoRegistro::imagemStatus(imagem);
        if (imagem == 1 && !marcas.empty())
            marcas.back().fim = Relogio::now();
    }

    std::vector<Marca> marcas;
};

// Seconds per section of the run. Fixed sections take their status line from start to end; the
// expense part (loaded before its first file's line) takes from the end of the line before it
// to the end of its last file's line.
std::array<double, bench::kSecoes> temposDaGeracao(const TelaCronometrada& tela)
{
    using bench::Secao;
    constexpr Secao kFixas[] = {Secao::Receita,        Secao::Remuneracao, Secao::RapCancelados,
                                Secao::RapNaoCumprido, Secao::DispCaixa,   Secao::FonteCons,
                                Secao::RapInscritos,   Secao::RapPagos,    Secao::RapCancelPres};
    std::array<double, bench::kSecoes> tempos{};
    std::size_t fixa = 0;
    Relogio::time_point fimAnterior{};
    for (const TelaCronometrada::Marca& m : tela.marcas) {
        const bool despesa =
            m.titulo.startsWith(QStringLiteral("Previsão e Execução das Despesas"));
        if (despesa)
            tempos[static_cast<int>(Secao::Despesa)] +=
                std::chrono::duration<double>(m.fim - fimAnterior).count();
        else if (fixa < std::size(kFixas))
            tempos[static_cast<int>(kFixas[fixa++])] +=
                std::chrono::duration<double>(m.fim - m.inicio).count();
        fimAnterior = m.fim;
    }
    return tempos;
}

// The entity condition of the cash availability and its value, as the run's parameters make
// them.
struct FiltroFundo
{
    QString texto;
    QVariant empresa;
};

FiltroFundo filtroFundo()
{
    if (TCE_SP())
        return {QStringLiteral("AND Z.VINGRUPO LIKE '3%' "), {}};
    fb::Statement st(dm->Conexao, QStringLiteral("select codigo_empresa from paramvizid"));
    if (!st.fetch() || st.value(0).isNull())
        return {};
    return {QStringLiteral("AND Y.EMPRESA = :CODIGO_EMPRESA "), st.value(0)};
}

struct ResultadoConsultas
{
    std::array<double, bench::kSecoes> tempos{};
    int consultas = 0;
    std::int64_t linhas = 0;
};

ResultadoConsultas rodaConsultas()
{
    const FiltroFundo fundo = filtroFundo();
    const auto consultas = bench::consultasDoSextoBimestre(
        geracaosql::periodo(QStringLiteral("01.01.%1").arg(ANO_EXERCICIO),
                            QStringLiteral("31.12.%1").arg(ANO_EXERCICIO), ANO_EXERCICIO),
        FILTRO_CODRE, fundo.texto, EXISTE_BASE_SEGUINTE);
    ResultadoConsultas r;
    for (const bench::ConsultaCarregador& c : consultas) {
        const auto inicio = Relogio::now();
        fb::Statement st(c.seguinte ? dm->ConexaoSeg : dm->Conexao, c.sql);
        if (st.parameterNames().contains(QStringLiteral("CODIGO_EMPRESA")))
            st.bind(QStringLiteral("CODIGO_EMPRESA"), fundo.empresa);
        while (st.fetch())
            ++r.linhas;
        r.tempos[static_cast<int>(c.secao)] += segundosDesde(inicio);
        ++r.consultas;
    }
    return r;
}

// A first column of the report, padded by characters (the names have accents).
QByteArray coluna(const char* texto)
{
    return QString::fromUtf8(texto).leftJustified(28).toUtf8();
}

void linhaDeTempos(const char* nome, double geracao, double consultas)
{
    std::printf("%s %12.2f %12.2f %8.2f\n", coluna(nome).constData(), geracao, consultas,
                consultas > 0 ? geracao / consultas : 0.0);
}

void imprimeContagem(const char* ano, const amostra::Contagem& c)
{
    std::printf("  %s: %lld revenue records, %lld revenue postings, %lld expense records, "
                "%lld commitments, %lld liquidations, %lld payments, %lld cash entries\n",
                ano, static_cast<long long>(c.fichasReceita),
                static_cast<long long>(c.lancamentosReceita),
                static_cast<long long>(c.fichasDespesa), static_cast<long long>(c.empenhos),
                static_cast<long long>(c.liquidacoes), static_cast<long long>(c.pagamentos),
                static_cast<long long>(c.lancamentosCaixa));
}

// The rows the loaders read: records, postings and movements of the exercise.
std::int64_t linhasDoExercicio(const amostra::Contagem& c)
{
    return c.fichasReceita + c.lancamentosReceita + c.fichasDespesa + c.empenhos + c.liquidacoes +
           c.pagamentos + c.lancamentosCaixa;
}

int executa(int escala)
{
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    std::printf("scale %d, folder %s\n", escala, qPrintable(pasta.path()));
    const bench::ExercicioSintetico exercicio = bench::constroiExercicio(pasta.path(), escala);
    imprimeContagem("2025", exercicio.instalacao.exercicio);
    imprimeContagem("2026", exercicio.instalacao.seguinte);
    std::printf("build: %.1f s\n", exercicio.segundos);
    std::fflush(stdout);

    const QDir raiz(exercicio.instalacao.raiz);
    qputenv("VIZID_INI_DIR", raiz.filePath(QStringLiteral("exe")).toUtf8());
    qputenv("XDG_CONFIG_HOME", raiz.filePath(QStringLiteral("home")).toUtf8());
    ini::Settings::useFile(raiz.filePath(QStringLiteral("vizid.ini")));
    ui::setDialogs(std::make_unique<MensagensNoStderr>());

    // The data modules in the main block's order.
    auto modulePCASP = std::make_unique<TdmPCASP>();
    auto module = std::make_unique<Tdm>();
    auto vizid = std::make_unique<TdmVIZID>();
    dmVIZID = vizid.get();
    atualizaContextoExercicio();

    // What the generation screen checks before a run.
    vizid->ARQUIVO_SIOPE_DESPESA = QStringLiteral("VIZID_DESPESA_2023.XML");
    vizid->ARQUIVO_SIOPE_RECEITA = QStringLiteral("VIZID_RECEITA_2024.XML");
    const bool relacoesOk = !vizid->VERIFICA_RELACIONAMENTOS(QString::number(ANO_EXERCICIO)) &&
                            !vizid->VERIFICA_RELACIONAMENTOS(QString::number(ANO_EXERCICIO + 1));
    std::printf("relation check %d/%d: %s\n", ANO_EXERCICIO, ANO_EXERCICIO + 1,
                relacoesOk ? "passed" : "FAILED");

    const QString saida = raiz.filePath(QStringLiteral("saida"));
    QDir().mkpath(saida);
    TelaCronometrada tela;
    auto gerador = std::make_unique<TdmGeraBimestral>();
    gerador->tela = &tela;
    gerador->BIMESTRE_REF = QStringLiteral("6º_Bimestre_");
    gerador->CAMINHO_ARQUIVO = saida + QLatin1Char('/');
    gerador->DATA_INICIAL = QStringLiteral("01.01.%1").arg(ANO_EXERCICIO);
    gerador->DATA_FINAL = QStringLiteral("31.12.%1").arg(ANO_EXERCICIO);
    const auto inicioGeracao = Relogio::now();
    const bool gerou = gerador->CALCULA_ARQUIVO() == TdmGeraBimestral::Fim::Gerada;
    const double geracao = segundosDesde(inicioGeracao);
    const auto porSecao = temposDaGeracao(tela);
    std::printf("generation of bimester 6: %.2f s, %lld files, %s\n", geracao,
                static_cast<long long>(gerador->arquivosGerados().size()),
                gerou ? "succeeded" : "FAILED");
    std::printf("peak memory after the generation: %ld MB\n", picoMemoriaKB() / 1024);
    gerador.reset();
    std::fflush(stdout);

    const auto inicioConsultas = Relogio::now();
    const ResultadoConsultas consultas = rodaConsultas();
    const double sozinhas = segundosDesde(inicioConsultas);
    std::printf("loader queries alone: %.2f s, %d queries, %lld rows\n", sozinhas,
                consultas.consultas, static_cast<long long>(consultas.linhas));

    std::printf("\n%s %12s %12s %8s\n", coluna("section").constData(), "generation s", "queries s",
                "ratio");
    for (int s = 0; s < bench::kSecoes; ++s)
        linhaDeTempos(bench::nomeSecao(static_cast<bench::Secao>(s)),
                      porSecao[static_cast<std::size_t>(s)],
                      consultas.tempos[static_cast<std::size_t>(s)]);
    linhaDeTempos("total", geracao, sozinhas);
    std::printf("peak memory (ru_maxrss): %ld MB\n", picoMemoriaKB() / 1024);
    // One line for bench/run's table of scales: scale, rows of the exercise, generation and
    // query seconds, peak memory in MB.
    std::printf("summary %d %lld %.2f %.2f %ld\n", escala,
                static_cast<long long>(linhasDoExercicio(exercicio.instalacao.exercicio)), geracao,
                sozinhas, picoMemoriaKB() / 1024);

    dmVIZID = nullptr;
    vizid.reset();
    module.reset();
    modulePCASP.reset();
    return gerou && relacoesOk ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool ok = true;
    const int escala = app.arguments().size() > 1 ? app.arguments().at(1).toInt(&ok) : 23;
    if (!ok || app.arguments().size() > 2 || escala < 1 || escala > 100) {
        std::fprintf(stderr, "usage: vizid_bench_geracao [scale 1..100]\n");
        return 2;
    }
    const fb::EngineLifetime motor;
    try {
        return executa(escala);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
