#pragma once

#include <cerrno>

namespace os {

// How many times a call the system interrupted (EINTR) is made in all: a signal that keeps
// coming ends the call with its interruption, never in a loop.
constexpr int kTentativasInterrompida = 10;

// Makes the call, and again while the system interrupts it (-1 with EINTR), as many times in
// all as kTentativasInterrompida; answers the last try's value, errno the last try's error.
template <class Chamada> auto repeteSeInterrompida(Chamada&& sistema)
{
    for (int tentativa = 1;; ++tentativa) {
        const auto valor = sistema();
        if (valor != -1 || errno != EINTR || tentativa >= kTentativasInterrompida)
            return valor;
    }
}

} // namespace os
