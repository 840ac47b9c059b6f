/*
 * Runs the program's two command line jobs, the bimestral generation and the conference report,
 * without the screens. For each, a parser turns the arguments into a request and an error text,
 * and a second function runs the request, prints the files written and returns the exit code. The
 * parsers return a request even when it is wrong, so the error text has to be looked at before the
 * request is run. The generation can also be stopped at a chosen phase through an environment
 * variable.
 */
#include "app/GeracaoPorComando.h"

#include "pastasaida/PastaSaida.h"
#include "platform/report/Destinos.h"
#include "platform/text/Win1252.h"
#include "vizid/UdmGeraBimestral.h"
#include "vizid/UdmVIZID.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// The count is of line feeds, so text after the last one is not counted: "a\r\nb\r\n" gives 2 and
// "a\r\nb" gives 1. Without a line feed no first line is shown. Trimming takes off the carriage
// return, and blanks at both ends with it.
void imprimeArquivo(const QString& caminho, const QByteArray& conteudo)
{
    const QList<QByteArray> linhas = conteudo.split('\n');
    const int total = static_cast<int>(conteudo.count('\n'));
    std::printf("%s (%d %s)\n", qUtf8Printable(QFileInfo(caminho).fileName()), total,
                total == 1 ? "linha" : "linhas");
    if (total > 0)
        std::printf("    %s\n", qUtf8Printable(text::fromWin1252(linhas.first().trimmed())));
}

// The paths --pdf may not name: the report is written to a file of that name, and only there.
struct RecusaPdf
{
    bool (*recusa)(const QFileInfo& caminho);
    const char* texto;
};

// The order decides which message is given. For "/tmp/novo.pdf/", where nothing of that name
// exists, the second entry answers for the final separator before the third could complain of a
// missing folder.
constexpr RecusaPdf kRecusasPdf[] = {
    {[](const QFileInfo& c) { return c.isDir(); },
     "O caminho depois de --pdf é uma pasta, não um arquivo: %1"},
    {[](const QFileInfo& c) {
         return (c.exists() && !c.isFile()) || c.filePath().endsWith(QLatin1Char('/'));
     },
     "O caminho depois de --pdf não é um arquivo que se possa gravar: %1"},
    {[](const QFileInfo& c) { return !c.absoluteDir().exists(); },
     "A pasta do arquivo PDF informado depois de --pdf não existe: %1"},
};

// The first entry that refuses the path gives the message; an empty string means that none did.
QString recusaPdf(const QString& caminho)
{
    for (const RecusaPdf& r : kRecusasPdf)
        if (r.recusa(QFileInfo(caminho)))
            return QString::fromUtf8(r.texto).arg(caminho);
    return QString();
}

// The test seam of VIZID_PARA_NA_FASE: the program stops itself (SIGSTOP) once, in the phase the
// value names, so that a test signals the run there and lets it go on (SIGCONT) without racing
// it: "partida" as the run starts (the main module gave the session, the generation's checks are
// ahead), "gravando" as the run makes the first file of its set (its journal says it is
// writing), "substituindo" after the first move of the replacement. Any other value: no seam.
void paraNaPartida(const QByteArray& fase)
{
    if (fase == "partida")
        ::raise(SIGSTOP);
}

// Builds the observer for the two phases that lie inside the writing of the files; "partida" and
// unknown values give an empty function, as paraNaPartida handles the former.
pasta_saida::ObservaPasta paradaNaFase(const QByteArray& fase)
{
    using pasta_saida::OperacaoPasta;
    const bool gravando = fase == "gravando";
    if (!gravando && fase != "substituindo")
        return {};
    // Shared by pointer because a std::function may be copied: all copies see the same flag, so
    // the program stops once and not at every matching step.
    auto parou = std::make_shared<bool>(false);
    return [gravando, parou](const pasta_saida::PassoPasta& passo) {
        const bool naFase = gravando ? passo.operacao == OperacaoPasta::CriaArquivo &&
                                           passo.item.endsWith(QLatin1String(".IMPT"))
                                     : passo.operacao == OperacaoPasta::Movido;
        if (naFase && !*parou) {
            *parou = true;
            ::raise(SIGSTOP);
        }
        return 0;
    };
}

} // namespace

// No value means that --gerar was not given, which is not an error. erro is written only when
// something is wrong, so it should come in empty.
std::optional<PedidoGeracao> pedidoDosArgumentos(const QStringList& argumentos, QString& erro)
{
    const qsizetype gerar = argumentos.indexOf(QStringLiteral("--gerar"));
    if (gerar < 0)
        return std::nullopt;
    PedidoGeracao pedido;
    bool numero = false;
    // value() gives an empty string past the end of the list, so a final "--gerar" fails the
    // conversion just as "--gerar --saida x" does, and both end in the bimester's message.
    pedido.bimestre = argumentos.value(gerar + 1).toInt(&numero);
    const qsizetype saida = argumentos.indexOf(QStringLiteral("--saida"));
    if (saida >= 0)
        pedido.caminho = argumentos.value(saida + 1);
    // Only the first mistake is told: "--gerar 9" without a folder speaks of the bimester alone.
    if (!numero || pedido.bimestre < 1 || pedido.bimestre > 6)
        erro = QStringLiteral("Informe o bimestre (1 a 6) depois de --gerar.");
    else if (pedido.caminho.isEmpty())
        erro = QStringLiteral("Informe a pasta dos arquivos depois de --saida.");
    return pedido;
}

int codigoDeSaida(const ResultadoGeracao& resultado)
{
    return resultado.gerada() ? 0 : 1;
}

int executaGeracao(const PedidoGeracao& pedidoDoComando, const os::StopRequest* parada,
                   AvisosRecuperacao* avisadas)
{
    // The command names the bimester and the folder; the entity stays the one the screen
    // remembers.
    PedidoGeracao pedido = pedidoDoComando;
    const EscolhasGeracao escolhas = leEscolhasGeracao();
    pedido.empresa = escolhas.empresa;
    pedido.nome = escolhas.nome;
    const QByteArray fase = qgetenv("VIZID_PARA_NA_FASE");
    // The observer goes in through the constructor, while the stop request and the told recoveries
    // are set afterwards; all three must be in place before executa.
    TdmGeraBimestral gerador(nullptr, TdmGeraBimestral::Carga::Agrupada, paradaNaFase(fase));
    gerador.parada = parada;
    gerador.avisadas = avisadas;
    TelaGeracaoRegistro tela;
    paraNaPartida(fase);
    const ResultadoGeracao resultado = GeracaoBimestral(*dmVIZID, gerador).executa(pedido, &tela);
    // value(i) gives empty contents when there are fewer contents than files, and the file is then
    // listed with 0 lines.
    for (qsizetype i = 0; i < resultado.arquivos.size(); ++i)
        imprimeArquivo(resultado.arquivos[i], resultado.conteudos.value(i));
    std::fflush(stdout);
    // The signal counts only when the generation did not finish: SIGTERM, number 15, gives 143,
    // but a signal that comes after all was generated leaves the code at 0.
    if (!resultado.gerada() && parada && parada->signal())
        return 128 + parada->signal();
    return codigoDeSaida(resultado);
}

std::optional<PedidoRelatorioComando> pedidoRelatorioDosArgumentos(const QStringList& argumentos,
                                                                   QString& erro)
{
    const qsizetype relatorio = argumentos.indexOf(QStringLiteral("--relatorio"));
    if (relatorio < 0)
        return std::nullopt;
    PedidoRelatorioComando comando;
    comando.pedido.relatorio = argumentos.value(relatorio + 1);
    const qsizetype bimestre = argumentos.indexOf(QStringLiteral("--bimestre"));
    // Stays false when --bimestre is missing, so a missing value and one that is not a number
    // share one message.
    bool numero = false;
    if (bimestre >= 0)
        comando.pedido.bimestre = argumentos.value(bimestre + 1).toInt(&numero);
    const qsizetype pdf = argumentos.indexOf(QStringLiteral("--pdf"));
    if (pdf >= 0)
        comando.pdf = argumentos.value(pdf + 1);
    // The names compare with regard to case, so "receita" is refused. The path is examined last,
    // and that step also empties erro when nothing is wrong.
    if (comando.pedido.relatorio != QLatin1String("Receita") &&
        comando.pedido.relatorio != QLatin1String("Despesa"))
        erro = QStringLiteral("Informe Receita ou Despesa depois de --relatorio.");
    else if (!numero || comando.pedido.bimestre < 1 || comando.pedido.bimestre > 6)
        erro = QStringLiteral("Informe o bimestre (1 a 6) depois de --bimestre.");
    else if (comando.pdf.isEmpty())
        erro = QStringLiteral("Informe o arquivo PDF depois de --pdf.");
    else
        erro = recusaPdf(comando.pdf);
    return comando;
}

// A refused check and a failed report both give 1. The destination is declared before the module
// built on it, so it outlives it, and the files it lists are printed whatever the outcome.
int executaRelatorio(const PedidoRelatorioComando& comando)
{
    if (confereRelatorios().desfecho != DesfechoRelatorio::Liberado)
        return 1;
    rpt::DestinoPdf pdf(comando.pdf);
    TdmRelatorio modulo(pdf);
    const ResultadoRelatorio resultado = pedeRelatorio(modulo, comando.pedido);
    for (const QString& arquivo : pdf.arquivos)
        std::printf("%s\n", qUtf8Printable(arquivo));
    std::fflush(stdout);
    return resultado.desfecho == DesfechoRelatorio::Impresso ? 0 : 1;
}
