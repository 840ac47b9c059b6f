#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TfrmPrincipalVIZID2025;

// A generation asked on the command line: "--gerar <bimestre> --saida <pasta>" after the launch
// value. The run goes through the main window's generation button and the generation screen,
// as a user would make it, with the messages written to the terminal.
struct PedidoGeracao
{
    int bimestre = 0;
    QString saida;
};

// The request, when the arguments hold one. A bimester outside 1 .. 6 or a missing folder is an
// error message in erro.
std::optional<PedidoGeracao> pedidoDosArgumentos(const QStringList& argumentos, QString& erro);

// Installs the terminal's message boxes that remember whether the run reported success.
void instalaMensagensDoTerminal();

// Runs the request on the shown main window and prints every file written with its line count
// and first line. The result is the program's exit code: 0 only when the run reported success.
int executaGeracao(TfrmPrincipalVIZID2025& principal, const PedidoGeracao& pedido);
