#pragma once

#include "platform/os/UniqueFd.h"
#include "vizid/PastaAberta.h"

#include <QString>

#include <functional>

// The lock of one output folder: one run, or one recovery, at a time in it, whichever program
// runs it (the embedded database engine stops no second program on a server database). A hidden
// lock file of the folder, locked while the object lives and removed before it is unlocked, only
// while the folder's name still holds the file this object locked. Made with the mode the
// folder's new files get, so that other users of a shared folder can lock it too; a lock file of
// another user that this one may not write is locked read-only.
class TravaPastaSaida
{
public:
    enum class Estado { Travada, EmUso, Falhou };
    // Takes the lock of an open lock file without waiting, answering as flock does; a test seam
    // (none: flock).
    using Reserva = std::function<int(int fd)>;
    // Never throws: see estado(). A lock file this object made and could not lock (for another
    // cause than a holder) is removed.
    explicit TravaPastaSaida(const PastaAberta& saida, Reserva reserva = {});
    ~TravaPastaSaida();
    TravaPastaSaida(const TravaPastaSaida&) = delete;
    TravaPastaSaida& operator=(const TravaPastaSaida&) = delete;

    Estado estado() const { return estado_; }
    // Why it is EmUso (the lock file and, where the system tells it, who holds it) or Falhou.
    const QString& erro() const { return erro_; }

private:
    void trava(const PastaAberta& saida, const Reserva& reserva);

    os::UniqueFd pasta_;
    os::UniqueFd arquivo_;
    Identidade travado_;
    QString caminho_;
    Estado estado_ = Estado::Falhou;
    QString erro_;
};

// Who holds a lock on the file, as the system tells it ("processo 123 (vizid), do usuário
// maria"); empty when it does not.
QString quemReserva(const Identidade& arquivo);
