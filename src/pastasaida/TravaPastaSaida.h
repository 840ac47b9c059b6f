#pragma once

#include "pastasaida/PastaAberta.h"
#include "platform/os/UniqueFd.h"

#include <QString>

#include <memory>

namespace pasta_saida {

// The lock of one output folder: one run, or one recovery, at a time in it, whichever program
// runs it (the embedded database engine stops no second program on a server database). A hidden
// lock file of the folder, locked while the object lives and removed before it is unlocked, only
// while the folder's name still holds the file this object locked. Made with the mode the
// folder's new files get, so that other users of a shared folder can lock it too; a lock file of
// another user that this one may not write is locked read-only. Once it holds the lock, the
// object records in the file who holds it (its process, user, program and computer), and a file
// it does not remove names nobody once it lets go. The folder's test seam sees its making
// (CriaArquivo), its lock (Trava), the record's writes (Grava) and its removal (RemoveArquivo).
class TravaPastaSaida
{
public:
    // Takes the lock without waiting. Held by another process: an ErroPastaSaida of cause EmUso
    // naming the lock file and the holder as the file's record names it, the record read (Le) and
    // its process looked up (a Consulta of "/proc/<pid>") through the seam; a holder without a
    // record (one of an earlier version, a program that is no run) or whose recorded process has
    // ended is told as not identified. Any other failure is an ErroPastaSaida too. A lock file
    // this object made and could not lock (for another cause than a holder) is removed.
    explicit TravaPastaSaida(const PastaAberta& saida);
    ~TravaPastaSaida();
    TravaPastaSaida(const TravaPastaSaida&) = delete;
    TravaPastaSaida& operator=(const TravaPastaSaida&) = delete;

private:
    // Removes the lock file (the name held the file this object made or locked); whether it went.
    bool removeTrava() const;

    std::shared_ptr<const ObservaPasta> observa_;
    QString caminho_;
    os::UniqueFd pasta_;
    os::UniqueFd arquivo_;
    Identidade travado_;
    bool gravavel_ = false; // opened for writing: it holds this object's record
};

} // namespace pasta_saida
