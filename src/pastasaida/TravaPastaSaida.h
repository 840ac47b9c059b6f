#pragma once

#include "pastasaida/PastaAberta.h"
#include "platform/os/UniqueFd.h"

#include <QString>

#include <memory>
#include <optional>

namespace pasta_saida {

// The lock of one output folder: one run, or one recovery, at a time in it, whichever program
// runs it (the embedded database engine stops no second program on a server database). A hidden
// lock file of the folder, locked while the object lives and removed before it is unlocked, only
// while the folder's name still holds the file this object locked. Made with the mode the
// folder's new files get, so that other users of a shared folder can lock it too; a lock file of
// another user that this one may not write is locked read-only. The folder's test seam sees its
// making (CriaArquivo), its lock (Trava) and its removal (RemoveArquivo).
class TravaPastaSaida
{
public:
    // Takes the lock without waiting. Held by another process: an ErroPastaSaida of cause EmUso
    // naming the lock file and who holds it (quemReserva); any other failure is an
    // ErroPastaSaida too. A lock file this object made and could not lock (for another cause
    // than a holder) is removed.
    explicit TravaPastaSaida(const PastaAberta& saida);
    ~TravaPastaSaida();
    TravaPastaSaida(const TravaPastaSaida&) = delete;
    TravaPastaSaida& operator=(const TravaPastaSaida&) = delete;

private:
    // Removes the lock file (the name held the file this object made or locked), whatever the
    // removal answers.
    void removeTrava() const;

    std::shared_ptr<const ObservaPasta> observa_;
    QString caminho_;
    os::UniqueFd pasta_;
    os::UniqueFd arquivo_;
    Identidade travado_;
};

// Who holds a lock on a file or folder that was seen held, as the system tells it: "processo 123
// (vizid), do usuário maria", and that user's number when the system tells it. A holder the
// system does not list (the list of locks is read twice before), or a list that cannot be read,
// is "processo que não pôde ser identificado (<why>)": a holder not known.
// herdada: the process that took the lock has ended and one that inherited its descriptor holds it
// (told so, or, where the system shows this user no such process, said to be one it does not show;
// where the system's processes could not be listed, said to be one that could not be identified,
// and why). A process that /proc does not show and that still lives (a /proc that hides other
// users' processes) is told by its number. Every look-up goes through the test seam observa: the
// listing of the processes ("/proc"), the readings of the list of locks ("/proc/locks"), of a
// process's descriptors, their states, its program and status, and the look at whether a process
// the listing does not show still lives (a Consulta of "/proc/<pid>").
struct Reservante
{
    QString texto;
    std::optional<uid_t> usuario;
    bool herdada = false;
    // Who holds the lock is not known: the system does not list the holder or its list of locks
    // could not be read (the text says so, and why), or the holder's user could not be read (it
    // may be anyone's).
    bool desconhecido = false;
};
Reservante quemReserva(const Identidade& item, const ObservaPasta* observa);

} // namespace pasta_saida
