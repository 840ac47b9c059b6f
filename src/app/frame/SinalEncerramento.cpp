/*
 * Carries a signal from its handler to the event loop as one byte through a socket pair, where
 * ordinary Qt code may run.
 */
#include "app/frame/SinalEncerramento.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace {

// Shared by the whole process, since a handler receives only the signal's number: one object at a
// time may exist.
int canal[2] = {-1, -1};

void aoSinal(int sinal)
{
    const unsigned char numero = static_cast<unsigned char>(sinal);
    // write is among the few calls allowed inside a signal handler.
    [[maybe_unused]] const ssize_t escrito = ::write(canal[0], &numero, 1);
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

SinalEncerramento::SinalEncerramento(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, canal) != 0)
        throw std::runtime_error("no channel for the end signals");
    notificador_ = new QSocketNotifier(canal[1], QSocketNotifier::Read, this);
    connect(notificador_, &QSocketNotifier::activated, this, &SinalEncerramento::recebe);
    instala(SIGTERM, aoSinal);
    instala(SIGINT, aoSinal);
}

SinalEncerramento::~SinalEncerramento()
{
    // The default actions return before the descriptors close, so no later signal writes to a
    // closed one.
    instala(SIGTERM, SIG_DFL);
    instala(SIGINT, SIG_DFL);
    ::close(canal[0]);
    ::close(canal[1]);
    canal[0] = canal[1] = -1;
}

void SinalEncerramento::recebe()
{
    unsigned char numero = 0;
    if (::read(canal[1], &numero, 1) == 1)
        QCoreApplication::exit(128 + numero);
}
