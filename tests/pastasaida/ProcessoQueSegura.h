#pragma once

// A process that holds a lock until the test lets it go or kills it: the holders the cases of a
// held output folder, or of a held hidden folder, meet.

#include "support/OutroUsuario.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace pasta_saida_teste {

class ProcessoQueSegura
{
public:
    // What holds the lock, made in the child; null when it could not be taken.
    using Toma = std::function<std::shared_ptr<void>()>;

    // A child that takes the lock (as another user when outro) and holds it itself or, when
    // herdada, through a child of its own once it has ended.
    explicit ProcessoQueSegura(const Toma& toma, bool outro = false, bool herdada = false)
    {
        if (::pipe(pronto_) != 0 || ::pipe(fim_) != 0)
            return;
        filho_ = ::fork();
        if (filho_ == 0) {
            ::close(pronto_[0]);
            ::close(fim_[1]);
            const uid_t u = outro_usuario::kNinguem;
            if (outro && (::setgroups(0, nullptr) != 0 || ::setresgid(u, u, u) != 0 ||
                          ::setresuid(u, u, u) != 0))
                ::_exit(2);
            std::shared_ptr<void> segura = toma();
            if (!segura)
                ::_exit(3);
            if (herdada && ::fork() != 0)
                ::_exit(0);
            // The holder tells its number and holds the lock on, and the end of pronto, until
            // the test closes fim.
            const pid_t quem = ::getpid();
            if (::write(pronto_[1], &quem, sizeof quem) != sizeof quem)
                ::_exit(3);
            char c = 0;
            (void)!::read(fim_[0], &c, 1);
            // Let go before pronto closes at the exit.
            segura.reset();
            ::_exit(0);
        }
        ::close(pronto_[1]);
        ::close(fim_[0]);
        if (herdada)
            ::waitpid(filho_, nullptr, 0);
        segura_ = ::read(pronto_[0], &quem_, sizeof quem_) == sizeof quem_;
    }
    ProcessoQueSegura(const ProcessoQueSegura&) = delete;
    ProcessoQueSegura& operator=(const ProcessoQueSegura&) = delete;
    ~ProcessoQueSegura() { solta(); }

    bool segura() const { return segura_; }
    pid_t quem() const { return quem_; } // the process that holds it

    // Lets go, and returns once every holder is gone (the last end of pronto closed).
    void solta()
    {
        if (fim_[1] < 0)
            return;
        ::close(fim_[1]);
        fim_[1] = -1;
        char c = 0;
        while (::read(pronto_[0], &c, 1) > 0) {
        }
        ::close(pronto_[0]);
        if (filho_ > 0)
            ::waitpid(filho_, nullptr, 0);
    }
    // Kills the holder where it holds the lock (a run killed), and returns once it has ended.
    void mata()
    {
        if (segura_ && fim_[1] >= 0)
            ::kill(quem_, SIGKILL);
        solta();
    }

private:
    int pronto_[2] = {-1, -1};
    int fim_[2] = {-1, -1};
    pid_t filho_ = -1;
    pid_t quem_ = 0;
    bool segura_ = false;
};

} // namespace pasta_saida_teste
