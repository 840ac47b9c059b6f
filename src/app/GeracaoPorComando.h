#pragma once

#include "vizid/GeracaoBimestral.h"
#include "vizid/UdmRelatorios.h"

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
// exit code: 0 only when every file was written.
int executaGeracao(const PedidoGeracao& pedido);

// The exit code of a generation's result.
int codigoDeSaida(const ResultadoGeracao& resultado);

// A conference report asked on the command line: "--relatorio <Receita|Despesa> --bimestre
// <1-6> --pdf <arquivo>" after the launch value.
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
