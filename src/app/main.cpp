// The main block: data modules and the main window in their order, then the message loop.

#include "app/GeracaoPorComando.h"
#include "app/LigaAnalytics.h"
#include "app/RecuperacoesAvisadas.h"
#include "app/UPrincipalVIZID.h"
#include "app/frame/ContextoPCASPDm.h"
#include "app/frame/QtDialogs.h"
#include "app/startup/AvisosDaPlataforma.h"
#include "app/startup/PlataformaDoInicio.h"
#include "app/startup/SinalEncerramento.h"
#include "app/startup/VizidApplication.h"
#include "data/BaseDados.h"
#include "data/ConfigPaths.h"
#include "data/Dados_Log.h"
#include "data/DesignSwitches.h"
#include "data/Encerramento.h"
#include "data/Helpers.h"
#include "pastasaida/PastaSaida.h"
#include "pcasp/UdmPCASP.h"
#include "platform/os/StopRequest.h"
#include "verification/Verificacoes_Cadastro.h"
#include "vizid/ContextoExercicio.h"
#include "vizid/GeracaoBimestral.h"
#include "vizid/UdmVIZID.h"

#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

int main(int argc, char** argv)
{
    // A run of the command line is known before the application object: it needs no display.
    const QStringList argumentos = argumentosDoInicio(argc, argv);
    QString erro;
    const std::optional<PedidoGeracao> geracao = pedidoDosArgumentos(argumentos, erro);
    std::optional<PedidoRelatorioComando> relatorio;
    if (erro.isEmpty())
        relatorio = pedidoRelatorioDosArgumentos(argumentos, erro);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(erro));
        return 2;
    }
    const bool linhaDeComando = geracao || relatorio;
    if (linhaDeComando)
        calaAvisosDaPlataforma();
    // With the database engine, ended after everything below, whatever way the program returns.
    const std::unique_ptr<ProgramaIniciado> programa =
        iniciaAplicacao(argc, argv, argumentos, linhaDeComando);
    VizidApplication& app = *programa->aplicacao;
    // From here on a signal is the program's own: before the databases are attached, no signal
    // of the start-up may reach the database engine's handlers.
    os::StopRequest parada;
    SinalEncerramento sinais(parada);
    readDesignSwitches(app.arguments());
    app.setApplicationName(QStringLiteral("Gerador de Arquivos - VIZID"));
    app.setApplicationVersion(QStringLiteral(VIZID_VERSION));
    // A generation or a report of the command line writes its messages to the terminal.
    std::function<int()> comando;
    // The recoveries told, so that the start's and a run's into the same folder are told once.
    RecuperacoesAvisadas avisadas;
    // A generation of the command line ends itself on a signal, whenever it comes: it stops, or
    // completes the files it had started to put in place.
    std::optional<os::StopRequest::Attendance> atendimento;
    if (geracao) {
        atendimento.emplace(parada);
        comando = [&geracao, &parada, &avisadas] {
            return executaGeracao(*geracao, &parada, &avisadas);
        };
    } else if (relatorio)
        comando = [&relatorio] { return executaRelatorio(*relatorio); };
    if (!comando)
        ui::setDialogs(std::make_unique<ui::QtDialogs>());
    ligaAnalytics();

    // The main data module makes the verification object on its first use.
    registraVerificacoesCadastro();
    try {
        // What a run stopped at any moment left in the remembered output folder comes back
        // whole first, whatever the program goes on to do: the folder comes from the settings
        // alone, so a start that fails at the databases or at the main module still recovers
        // it. A run into that folder, of the command line or a screen's, does not tell it again.
        const pasta_saida::RecuperacaoPastaSaida recuperacao =
            pasta_saida::recuperaPastaSaida(leEscolhasGeracao().caminho);
        if (const QString aviso = avisadas.aviso(recuperacao); !aviso.isEmpty())
            MensagemOK(aviso, TipoDialogo::Aviso);
        auto modulePCASP = std::make_unique<TdmPCASP>(std::make_shared<ContextoPCASPDm>());
        auto module = std::make_unique<Tdm>();
        auto log = std::make_unique<TdmLog>();
        auto vizid = std::make_unique<TdmVIZID>();
        dmVIZID = vizid.get();
        atualizaContextoExercicio();
        // After the databases are attached: the database engine sets handlers of its own for
        // these signals on its first attachment, and ours must be the ones that run.
        sinais.retoma();
        TfrmPrincipalVIZID2025 principal(app.arguments(), nullptr, &avisadas);
        principal.showMaximized();
        // A run of the command line always ends the program: with its result, or, when a failure
        // escapes it, after the failure's message.
        if (comando)
            QTimer::singleShot(0, &principal, [&principal, &comando] {
                if (principal.encerrado())
                    return;
                int codigo = 1;
                try {
                    codigo = comando();
                } catch (const ProgramaEncerrado& fim) {
                    codigo = fim.exitCode;
                } catch (...) {
                    try {
                        VizidApplication::handleException(std::current_exception());
                    } catch (const ProgramaEncerrado& fim) {
                        codigo = fim.exitCode;
                    }
                }
                QCoreApplication::exit(codigo);
            });
        const int code = app.exec();
        dmVIZID = nullptr;
        return code;
    } catch (const ProgramaEncerrado& end) {
        return end.exitCode;
    } catch (...) {
        // A failure of the start-up is shown by the handler, and the program ends.
        VizidApplication::handleException(std::current_exception());
        return 1;
    }
}
