#pragma once

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

// Another user of a shared folder, for the cases that only the system's permission checks show.
// Root, which passes every check, runs the case in a child process that drops to an
// unprivileged user and group of no account (nothing of the machine changes); any other user
// runs it in a child as itself. The child answers a text (what the case saw); a case that does
// not end within its bound is killed, so that a fault that loops fails the test instead of
// hanging it.
namespace outro_usuario {

constexpr uid_t kNinguem = 65534;

// Whether the test can act as two users: the test's own and kNinguem.
inline bool doisUsuarios()
{
    return ::geteuid() == 0;
}

struct Resposta
{
    bool rodou = false; // the case ran and ended by itself
    std::string texto;  // what the case answered, or why it did not run
};

inline Resposta roda(const std::function<std::string()>& caso, uid_t uid = kNinguem,
                     std::chrono::seconds limite = std::chrono::seconds(30))
{
    int canal[2];
    if (::pipe(canal) != 0)
        return {false, std::string("pipe: ") + std::strerror(errno)};
    const pid_t filho = ::fork();
    if (filho < 0) {
        ::close(canal[0]);
        ::close(canal[1]);
        return {false, std::string("fork: ") + std::strerror(errno)};
    }
    if (filho == 0) {
        ::close(canal[0]);
        std::string texto;
        int codigo = 0;
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                                 ::setresuid(uid, uid, uid) != 0)) {
            texto = std::string("could not become user ") + std::to_string(uid) + ": " +
                    std::strerror(errno);
            codigo = 2;
        } else {
            try {
                texto = caso();
            } catch (const std::exception& e) {
                texto = std::string("exception: ") + e.what();
                codigo = 3;
            } catch (...) {
                texto = "exception";
                codigo = 3;
            }
        }
        for (size_t feito = 0; feito < texto.size();) {
            const ssize_t n = ::write(canal[1], texto.data() + feito, texto.size() - feito);
            if (n <= 0)
                break;
            feito += static_cast<size_t>(n);
        }
        ::_exit(codigo);
    }
    ::close(canal[1]);
    Resposta resposta;
    const auto ate = std::chrono::steady_clock::now() + limite;
    bool fim = false;
    while (!fim) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
            ate - std::chrono::steady_clock::now());
        if (resta.count() <= 0) {
            ::kill(filho, SIGKILL);
            resposta.texto += "\n[the case did not end within its bound and was killed]";
            break;
        }
        pollfd p = {canal[0], POLLIN, 0};
        const int pronto = ::poll(&p, 1, static_cast<int>(resta.count()));
        if (pronto < 0 && errno != EINTR)
            break;
        if (pronto <= 0)
            continue;
        char bloco[4096];
        const ssize_t n = ::read(canal[0], bloco, sizeof bloco);
        if (n > 0)
            resposta.texto.append(bloco, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            fim = true;
    }
    ::close(canal[0]);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    resposta.rodou = fim && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    return resposta;
}

} // namespace outro_usuario
