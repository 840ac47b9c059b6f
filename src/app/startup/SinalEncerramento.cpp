#include "app/startup/SinalEncerramento.h"

#include "platform/db/DatabaseTools.h"
#include "platform/os/StopRequest.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace {

int canal[2] = {-1, -1};
os::StopRequest* pedidoAtual = nullptr;

void aoSinal(int sinal)
{
    // The interrupted code may read errno right after the handler returns.
    const int erroAnterior = errno;
    if (pedidoAtual)
        pedidoAtual->request(sinal);
    const unsigned char numero = static_cast<unsigned char>(sinal);
    [[maybe_unused]] const ssize_t escrito = ::write(canal[0], &numero, 1);
    errno = erroAnterior;
}

void instala(int sinal, void (*tratador)(int))
{
    struct sigaction acao = {};
    acao.sa_handler = tratador;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    ::sigaction(sinal, &acao, nullptr);
}

} // namespace

SinalEncerramento::SinalEncerramento(os::StopRequest& pedido, QObject* parent)
    : QObject(parent), pedido_(pedido)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, canal) != 0)
        throw std::runtime_error("no channel for the end signals");
    notificador_ = new QSocketNotifier(canal[1], QSocketNotifier::Read, this);
    connect(notificador_, &QSocketNotifier::activated, this, &SinalEncerramento::recebe);
    pedidoAtual = &pedido_;
    // The engine's handlers, once it sets them, still see the signals of the start-up: it must
    // not shut the connections down for them.
    fb::leaveEndSignalsToTheProgram();
    retoma();
}

void SinalEncerramento::retoma()
{
    instala(SIGTERM, aoSinal);
    instala(SIGINT, aoSinal);
}

SinalEncerramento::~SinalEncerramento()
{
    instala(SIGTERM, SIG_DFL);
    instala(SIGINT, SIG_DFL);
    pedidoAtual = nullptr;
    ::close(canal[0]);
    ::close(canal[1]);
    canal[0] = canal[1] = -1;
}

void SinalEncerramento::recebe()
{
    unsigned char numero = 0;
    if (::read(canal[1], &numero, 1) != 1)
        return;
    // The run that attends to the request ends itself, and the program with it.
    if (pedido_.attended())
        return;
    // The database engine cannot detach cleanly once a signal reached it, so the program ends
    // here. Nothing is lost: the engine's files survive an end without detaching, and a run's
    // declaration files take their places only when the run is complete.
    std::fflush(nullptr);
    ::_exit(128 + numero);
}
