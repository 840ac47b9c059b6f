#pragma once

#include "pastasaida/BasePastaSaida.h"
#include "platform/os/Interrompida.h"
#include "platform/os/UniqueFd.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace pasta_saida {

// An item as a run recorded it: the stat data that tell it changed, as a version-control index
// keeps them. The change time is set by the system at every change, a rename included, and no user
// can put it back: a file edited in place with its size and modification time put back still shows.
// Taken again after each of the program's own acts on the item (its write and sync, each rename).
struct Registro
{
    Identidade identidade;
    mode_t tipo = 0; // the kind bits of the mode (S_IFMT)
    uid_t dono = 0;
    qint64 tamanho = 0;
    qint64 modificado = 0; // nanoseconds since the epoch
    qint64 mudado = 0;     // change time, nanoseconds since the epoch
    bool operator==(const Registro&) const = default;
};

// Whether the item as it stands (agora) is the one recorded: every field, or, for the one item
// whose record a kill may have left behind its last own act (emCurso: the journal says that act
// was in flight), every field but the change time, the caller then proving it by its digest.
bool confereRegistro(const Registro& registro, const Registro& agora, bool emCurso = false);

// A folder opened once, whose items are named relative to it and never followed: another user of
// a shared output folder, or a damaged disk, may have put anything there. Every answer the
// system does not give as asked is an ErroPastaSaida naming the item, never taken for an item
// that is not there. Names are bytes, as the system keeps them.
class PastaAberta
{
public:
    // What an item of the folder is, its own kind: a link is never taken for what it names.
    enum class Tipo { Nenhum, Arquivo, Pasta, Link, Outro };
    struct Item
    {
        Tipo tipo = Tipo::Nenhum;
        Identidade identidade;
        uid_t dono = 0;
        mode_t modo = 0;
        qint64 tamanho = 0;
        qint64 modificado = 0; // nanoseconds since the epoch
        qint64 mudado = 0;     // change time
        Registro registro() const
        {
            return {identidade, static_cast<mode_t>(modo & S_IFMT), dono, tamanho, modificado,
                    mudado};
        }
        // It is there and the user's alone: theirs, and no other user may change it. A link's
        // own mode is open to all and says nothing (no one writes through it here); its owner
        // does.
        bool soDe(uid_t usuario) const
        {
            if (tipo == Tipo::Link)
                return dono == usuario;
            return tipo != Tipo::Nenhum && dono == usuario && (modo & (S_IWGRP | S_IWOTH)) == 0;
        }
    };

    // The folder at path, as the user names it (a link the user chose is followed).
    static PastaAberta abre(const QString& path, ObservaPasta observa = {});
    // The same; none when no folder has the path (nothing, or a file, does).
    static std::optional<PastaAberta> abreSeExiste(const QString& path, ObservaPasta observa = {});
    // A folder inside this one; a link, a file or any other kind of item is an error.
    PastaAberta abreDentro(const QByteArray& nome) const;

    PastaAberta(PastaAberta&&) = default;
    PastaAberta& operator=(PastaAberta&&) = default;

    const QString& path() const { return path_; }
    int fd() const { return fd_.get(); }
    QString caminho(const QByteArray& nome) const;

    Item item(const QByteArray& nome) const;
    Tipo tipo(const QByteArray& nome) const { return item(nome).tipo; }
    // A link's target is a folder (or a link that leads to one); false when it leads nowhere.
    bool levaAPasta(const QByteArray& nome) const;
    // The names of the folder's items in byte order, "." and ".." left out.
    QList<QByteArray> lista() const;
    // The open folder itself.
    Item estado() const;
    // Whether the sticky bit of this folder, as looked at (pasta), leaves the item to this user:
    // in a shared folder only its owner and the folder's may remove it. That this user may
    // change the folder at all is gravavel().
    static bool podeRemover(const Item& pasta, const Item& item);
    // Both: this user may remove the item here.
    bool podeRemover(const Item& item) const { return gravavel() && podeRemover(estado(), item); }
    // Whether this user may give the item another name here: as podeRemover, and a folder's own
    // entry ".." must change with it.
    bool podeMudar(const QByteArray& nome, const Item& item) const;
    // Whether this user may add and remove names in the folder.
    bool gravavel() const;
    // Whether the folder at path is still this one (false when nothing has the path any more).
    bool aindaEm(const QString& path) const;
    // Throws OutroDisco unless the item at path, as looked at (dentro), is on this folder's disk:
    // a disk mounted inside is never the runs'.
    void confereNoDisco(const Item& dentro, const QString& path) const;

    // Makes a folder that only this user may change, whatever the umask; false when the name is
    // taken.
    bool criaPasta(const QByteArray& nome) const;
    // Makes a new file (never one that is there, never through a link), open for writing, that
    // only this user may change.
    os::UniqueFd criaArquivo(const QByteArray& nome) const;
    // Opens a file of the folder for reading, never through a link and never waiting on it: it
    // must be a regular file; aberto, when given, takes the item the descriptor shows.
    os::UniqueFd abreArquivo(const QByteArray& nome, Item* aberto = nullptr) const;
    // Writes a new file whole: made, written, synced and closed, each step checked and seen by the
    // test seam.
    void gravaArquivo(const QByteArray& nome, const QByteArray& bytes) const;
    // Gives the item another name, here or in another open folder of the same disk. semSubstituir:
    // a name that something took meanwhile is never replaced (where the file system has no such
    // rename, the name is looked at just before).
    // movido: the item's identity, as the caller looked at it; none: a try the system interrupted
    // was made when the item left de and something has para.
    void renomeia(const QByteArray& de, const PastaAberta& destino, const QByteArray& para,
                  bool semSubstituir, const Identidade* movido = nullptr) const;
    // Removes a file or a link, only while the name holds the item as it was looked at (its
    // identity, size and time: a file removed and another made in its place may take the same
    // inode number).
    void removeArquivo(const QByteArray& nome, const Registro& registro) const;
    // Removes the empty folder nome (one that holds anything stays, and that is the error).
    void removePastaVazia(const QByteArray& nome) const;
    // Puts the folder's names (the moves into and out of it) on disk; a file system that cannot
    // sync a folder is no failure.
    void sincroniza() const;
    // Locks the folder itself without waiting (exclusiva: alone, else shared with other
    // readers), until it is closed; false when another holder has it.
    bool trava(bool exclusiva) const;

    // Asks the test seam at a moment that is no system call (Movido); its error is raised as
    // the step's.
    void observa(OperacaoPasta operacao, const QString& item) const;
    const std::shared_ptr<const ObservaPasta>& observador() const { return observa_; }

private:
    static std::optional<PastaAberta> abrePasta(const QString& path, ObservaPasta observa,
                                                bool seExiste);
    PastaAberta(os::UniqueFd fd, QString path, std::shared_ptr<const ObservaPasta> observa)
        : fd_(std::move(fd)), path_(std::move(path)), observa_(std::move(observa))
    {
    }
    // Whether this user may reach nome (".": the folder itself) as modo asks; a refusal is false,
    // any other failure an ErroPastaSaida.
    bool acesso(const QByteArray& nome, int modo, int opcoes) const;
    // The system refused acao on the item nome (none: the folder itself).
    [[noreturn]] void falha(const QString& acao, const QByteArray& nome, int erro) const;

    os::UniqueFd fd_;
    QString path_;
    std::shared_ptr<const ObservaPasta> observa_;
};

// What an item is, for the texts: "um arquivo", "uma pasta", "um link simbólico".
QString descricaoDoItem(const PastaAberta::Item& item);

// The user name of a user number (the number itself when the system has no name for it).
QString nomeDoUsuario(uid_t uid);

// The item of an open descriptor (its path for the messages and the test seam).
PastaAberta::Item itemDoDescritor(int fd, const QString& path, const ObservaPasta* observa);

// Reads the file of an open descriptor, up to maximo bytes; an error names the file as nome (its
// path, for the seam).
QByteArray leArquivo(int fd, const QString& path, const QString& nome, qsizetype maximo,
                     const ObservaPasta* observa);

// Writes all of bytes to the open file; an error names the file as nome (its path, for the seam).
void gravaTudo(int fd, const QByteArray& bytes, const QString& path, const QString& nome,
               const ObservaPasta* observa);
// Syncs and closes the file (the descriptor is released whatever close answers: trying again
// could close another).
void sincronizaEFecha(int fd, const QString& path, const QString& nome,
                      const ObservaPasta* observa);
// The error of a system call on the item at path: "não foi possível <acao> <path> (<cause>)".
[[noreturn]] void falhaDoSistema(const QString& acao, const QString& path, int erro);
// The test seam's answer to an operation (0: the system's stands).
int respostaDoObservador(const ObservaPasta* observa, const PassoPasta& passo);

// What a system call on an item of the output folder answered: its value, or the error number
// that refused it (erro, 0 when none). repetida: it was interrupted and made again, so a refusal
// that says it was done already (the name taken, the item gone) may be the interrupted try's.
struct RespostaSistema
{
    long valor = -1;
    int erro = 0;
    bool repetida = false;
};

// A call the system interrupted (EINTR) is made again as the rest of the program makes one, up
// to the same number of times in all.
using os::kTentativasInterrompida;

// Makes one system call on an item of the output folder, through the test seam: the seam is
// asked first and an error it answers is the call's, the call not made (feitaE: made, and its
// answer the seam's once it succeeded). depois: the call is made first and the seam asked once
// it succeeded (a folder made, a close, which releases the descriptor whatever it answers). An
// interrupted call is made again (the seam asked again), unless repete is false: a close is never
// repeated (the descriptor may be another's by then). solta releases what a call made returned
// when the seam answered a failure for it (a descriptor opened).
template <class Chamada, class Solta>
RespostaSistema chamaSistemaESolta(const ObservaPasta* observa, const PassoPasta& passo,
                                   Chamada&& sistema, Solta&& solta, bool depois = false,
                                   bool repete = true)
{
    RespostaSistema r;
    for (int tentativa = 1;; ++tentativa) {
        const int resposta = depois ? 0 : respostaDoObservador(observa, passo);
        const bool feita = (resposta & kFeita) != 0;
        r.erro = resposta & ~kFeita;
        if (r.erro == 0 || feita) {
            const int doObservador = r.erro;
            r.valor = static_cast<long>(sistema());
            r.erro = r.valor == -1 ? errno : doObservador;
            if (depois && r.erro == 0)
                r.erro = respostaDoObservador(observa, passo) & ~kFeita;
            if (r.erro != 0 && r.valor != -1) {
                solta(r.valor);
                r.valor = -1;
            }
        }
        if (r.erro != EINTR || !repete || tentativa >= kTentativasInterrompida)
            return r;
        r.repetida = true;
    }
}

template <class Chamada>
RespostaSistema chamaSistema(const ObservaPasta* observa, const PassoPasta& passo,
                             Chamada&& sistema, bool depois = false, bool repete = true)
{
    return chamaSistemaESolta(
        observa, passo, std::forward<Chamada>(sistema), [](long) {}, depois, repete);
}

// An open through the test seam (chamaSistema): a descriptor opened that the seam answered a
// failure for is closed.
template <class Chamada>
RespostaSistema abreNoSistema(const ObservaPasta* observa, const PassoPasta& passo,
                              Chamada&& sistema)
{
    return chamaSistemaESolta(observa, passo, std::forward<Chamada>(sistema),
                              [](long fd) { ::close(static_cast<int>(fd)); });
}

} // namespace pasta_saida
