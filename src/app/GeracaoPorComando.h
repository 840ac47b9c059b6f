#pragma once

#include "vizid/GeracaoBimestral.h"
#include "vizid/UdmRelatorios.h"

namespace os {
class StopRequest;
}
class AvisosRecuperacao;

#include <QString>
#include <QStringList>

#include <optional>

// A generation asked on the command line: "--gerar <bimestre> --saida <pasta>" after the launch
// value. The request, when the arguments hold one; a bimester outside 1 .. 6 or a missing folder
// is an error message in erro.
std::optional<PedidoGeracao> pedidoDosArgumentos(const QStringList& argumentos, QString& erro);

// Runs the request through the generation core with the start-up's code module (dmVIZID), the
// messages written to the terminal, and
// prints every file written with its line count and first line. The result is the program's
// exit code: 0 only when every file was written; 128 + the signal's number when a signal
// stopped the run (the previous files then stay). The run reads the stop request between its
// steps. VIZID_PARA_NA_FASE (a test seam) stops the program once in the phase it names, for a
// test to signal it there.
// The run tells no recovery that avisadas (the start's, of the remembered folder) already told.
int executaGeracao(const PedidoGeracao& pedido, const os::StopRequest* parada = nullptr,
                   AvisosRecuperacao* avisadas = nullptr);

// The exit code of a generation's result.
int codigoDeSaida(const ResultadoGeracao& resultado);

// A conference report asked on the command line: "--relatorio <Receita|Despesa> --bimestre
// <1-6> --pdf <arquivo>" after the launch value. A path that is not a file to write (a folder,
// any other kind of item, a name ending with a separator, a missing folder) is an error message.
struct PedidoRelatorioComando
{
    PedidoRelatorio pedido;
    QString pdf;
};
std::optional<PedidoRelatorioComando> pedidoRelatorioDosArgumentos(const QStringList& argumentos,
                                                                   QString& erro);

// The main window's check, then the report written to the PDF file through the reports' core,
// messages to the terminal. 0 only when the report was written.
int executaRelatorio(const PedidoRelatorioComando& pedido);
