#pragma once

// What every layer of the output folder's module shares: the identity of an item, the module's
// one exception, and the test seam that sees every system call the module makes on the output
// folder's items.

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <cerrno>
#include <functional>
#include <stdexcept>

namespace pasta_saida {

// How the system tells one file from another: a name may come to hold another item.
struct Identidade
{
    dev_t dispositivo = 0;
    ino_t inode = 0;
    bool operator==(const Identidade&) const = default;
};

// The cause of a failed operation as the messages give it: "disco cheio" for a full disk, else
// the system's text of the error number. Every error number the module tells goes through here.
QString textoErro(int erro);

// The system refused this user the call (a permission, an attribute that protects the item, a
// disk mounted read-only): an answer about this user, not a failure of the system.
inline bool recusado(int erro)
{
    return erro == EACCES || erro == EPERM || erro == EROFS;
}

// Texts told one after the other, each on its own line: every message of the module that tells
// more than one thing is joined so.
inline QString emLinhas(const QStringList& textos)
{
    return textos.join(QLatin1Char('\r'));
}

// Of one or of several: um when n is 1, else varios (each with its own placeholders).
inline QString umOuVarios(qsizetype n, const QString& um, const QString& varios)
{
    return n == 1 ? um : varios;
}

// A failure of the output folder's replacement or recovery: the message names the item and the
// cause; erro() is the system's error number when the system refused.
class ErroPastaSaida : public std::runtime_error
{
public:
    enum class Causa {
        Sistema,    // the system refused (erro()), or did not do what it was asked (motivo())
        Trocado,    // the item is not the one recorded any more
        Inesperado, // an item no run puts there, or of another kind
        Alheio,     // another user's item, or one others may change
        OutroDisco, // a disk mounted inside
        EmUso,      // another process holds it
        Uso,        // the module was called against its contract (out of order, a name it refuses)
        Pendente,   // what an earlier run left waits for its recovery
    };
    // motivo: what happened, where no error number says it.
    ErroPastaSaida(const QString& mensagem, Causa causa, int erro = 0, QString path = {},
                   QString motivo = {})
        : std::runtime_error(mensagem.toStdString()), causa_(causa), erro_(erro),
          path_(std::move(path)), motivo_(std::move(motivo))
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
    Causa causa() const { return causa_; }
    int erro() const { return erro_; }
    const QString& path() const { return path_; }
    // The cause in a few words: the error number's text, or what the system did.
    QString motivo() const { return erro_ != 0 ? textoErro(erro_) : motivo_; }
    // The same failure: its cause, error number, item and what happened, whatever it is told as.
    bool mesmaCausa(const ErroPastaSaida& outro) const
    {
        return causa_ == outro.causa_ && erro_ == outro.erro_ && path_ == outro.path_ &&
               motivo_ == outro.motivo_;
    }
    // A failure of the system (a disk error, an interruption past the tries) rather than an item
    // changed or a call refused this user: a later look may succeed.
    bool passageiro() const { return causa_ == Causa::Sistema && !recusado(erro_); }

private:
    Causa causa_;
    int erro_;
    QString path_;
    QString motivo_;
};

// The system calls the module makes on an output folder's items, and the moment after each move
// of the replacement (Movido).
enum class OperacaoPasta {
    CriaPasta,         // mkdir
    Grava,             // write
    SincronizaArquivo, // fsync of a file
    Fecha,             // close of a file written
    Renomeia,          // rename
    Movido,            // the moment after a move of the replacement (no call)
    SincronizaPasta,   // fsync of a folder
    Trava,             // flock of the output folder's lock file
    CriaArquivo,       // a new file made (open with O_CREAT | O_EXCL)
    RemoveArquivo,     // unlink of a file or a link
    RemovePasta,       // rmdir
    TravaPasta,        // flock of a hidden folder
    AbrePasta,         // open of a folder (a listing's own open included)
    AbreArquivo,       // open of a file for reading (the lock file's open too)
    Le,                // read of a file
    Lista,             // read of a folder's next name (readdir)
    Consulta,          // stat of an item, or of one open (fstat)
    Acesso,            // access: whether this user may write there
};

struct PassoPasta
{
    OperacaoPasta operacao;
    QString item; // the path of the item (the folder, for a folder's sync; the new name, for a
                  // rename)
    // Renomeia: the rename must not replace an item at the name (RENAME_NOREPLACE).
    bool semSubstituir = false;
};

// The test seam of the module, asked before each of those calls: an error number it answers is
// the call's answer and the call is not made (ENOSPC, EIO, EINTR for an interrupted call,
// EWOULDBLOCK for a lock another holds); an answer made with feitaE() lets the call be made and
// stands for its answer once it succeeded (a call that took effect and was then interrupted);
// 0 lets the system answer. Two calls are made first and the seam asked after them, its error
// standing for a failure of a call that was made: a folder's mkdir (CriaPasta) and a file's
// close (Fecha, which releases the descriptor whatever it answers). A call answered EINTR is
// asked and made again, a few times at most; a close never. Before a rename that must not
// replace, EINVAL, ENOSYS or ENOTSUP stand for a file system without such a rename (the name is
// then looked at and a plain rename asked). Movido is asked after each move of the replacement,
// and its error fails that step. A kill there is a program stopped at that point.
using ObservaPasta = std::function<int(const PassoPasta&)>;

// The seam's answer for a call that is made and then answers erro (EINTR: it took effect, and the
// system tells its interruption all the same).
constexpr int kFeita = 1 << 24;
constexpr int feitaE(int erro)
{
    return erro | kFeita;
}

// The seam's answer for a folder's next name (Lista) that ends the listing there, as a system
// whose listing comes cut short would: the call is not made.
constexpr int kFimDaLista = 1 << 25;

} // namespace pasta_saida
