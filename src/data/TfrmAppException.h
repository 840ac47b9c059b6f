#pragma once

#include <exception>
#include <functional>

enum class Reconexao;

// The application-wide exception handler: every failure that escapes an event of the main
// thread ends here, becomes one fixed Portuguese message box and, for a lost database
// connection, a reconnect of the main data module's accounting connection. It has no window of
// its own: it only owns the handler.
class TfrmAppException
{
public:
    // Reports the failure and swallows it. A failure of the handler itself, or of a reconnect,
    // never leaves it: the first is written to standard error, the second is reported once more
    // without another reconnect. Only the end of the program (ProgramaEncerrado, from the
    // reconnect's before-connect handling) passes through.
    void AppException(std::exception_ptr E);

private:
    void reconecta(Reconexao reconexao);

    bool reconectando_ = false;
    int profundidade_ = 0; // handlers running at once: boxes run nested event loops
};

// The one handler; null until the first installation.
extern TfrmAppException* frmAppException;

// Creates the handler on the first call and makes it the application's exception event; later
// calls only set the event again.
void instalaTratamentoExcecao();

// The application's exception event: the application's event dispatch hands it every failure
// nothing caught. Empty until the handler is installed.
using EventoExcecao = std::function<void(std::exception_ptr)>;
const EventoExcecao& eventoExcecaoAplicacao();
void setEventoExcecaoAplicacao(EventoExcecao evento);
