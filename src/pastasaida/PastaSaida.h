#pragma once

// The output folder's replacement: the files of one run are written into a hidden folder of the
// output folder and put in their places together once every one is written, so that a run that
// fails, or is killed at any moment, leaves one whole set: the previous one or, once the
// replacement had started, the new one.
//
// Calling order:
// 1. A start calls recuperaPastaSaida() on the output folder it remembers, before it opens any
//    database, and tells its mensagem().
// 2. A run makes a ConjuntoArquivosVIZID on the output folder: it locks the folder, recovers what
//    earlier runs left (recuperacao()) and makes its hidden folder, or throws PastaSaidaRecusada.
// 3. For each file, criaArquivo() with its final path; the run writes it through the handle
//    (escreve()) and closes it (fecha()).
// 4. publica() puts every file in its place, or undoes what it moved and throws.
// 5. removePasta() removes the hidden folder and tells what became of it (the object's end removes
//    it when nobody asked); while novosAguardando(), the folder waits for the next recovery and
//    is not removed.
//
//     ConjuntoArquivosVIZID conjunto(saida);
//     ArquivoNovo arquivo = conjunto.criaArquivo(saida + "/A.IMPT");
//     arquivo.escreve(bytes);
//     arquivo.fecha();
//     conjunto.publica();
//     const QString aviso = conjunto.removePasta().texto(); // empty once removed and on disk
//
// Every failure inside is an ErroPastaSaida naming the item and its cause; the records of what a
// recovery found (RecuperacaoPastaSaida) never throw and are what the screens and the command
// line read. The test seam a run or a recovery is given (ObservaPasta, BasePastaSaida.h) is asked
// before every system call either makes on the output folder's items (its opens, look-ups,
// listings and reads included, and the look at whether the process a lock file's record names
// lives), and its answer stands for the system's; a call the system interrupts is
// made again (ten tries in all), and then fails with its interruption.
//
// Where each step is: the record of an item and its one comparison, PastaAberta.h (Registro,
// confereRegistro; every system call through the seam, PastaAberta.cpp); the journal,
// DiarioPastaProvisoria; the moves of a replacement, its proof and the records taken again,
// TrocasConjunto; the undo, DesfazimentoConjunto; the removal of a folder with nothing left to
// move, DescartePasta; the recovery, RecuperacaoPastaSaida; the run, ConjuntoArquivosVIZID.cpp;
// the names, NomesPastaSaida; the lock, TravaPastaSaida; the texts, TextosPastaSaida.cpp.
//
// A hidden folder (".vizid-geracao-<six letters>", this user's alone whatever the umask) goes
// through these states; its journal ("diario", written whole as "diario.novo", synced, then
// renamed over it) says which one it is in. Every item is recorded by the stat data that tell it
// changed (Registro: identity, type, owner, size, modification and change time), taken again
// after each of the run's own acts on it, and its digest (resumo):
//
// | state               | what it holds                   | written by          | a recovery      |
// |---------------------|---------------------------------|---------------------|-----------------|
// | made, no journal    | nothing yet                     | the run, at its     | removes it      |
// |                     |                                 | start               | (SemDiario)     |
// | writing             | "gravando"; the new files as    | the run, at its     | removes what it |
// | ("gravando")        | "<i>.IMPT", each recorded once  | start and before    | records and the |
// |                     | closed                          | each file after the | file being      |
// |                     |                                 | first               | written         |
// |                     |                                 |                     | (Descartada)    |
// | replacing           | "substituindo", every file and  | publica(), before   | moves every     |
// | ("substituindo")    | the old one its name held, each | its first move and  | file forward    |
// |                     | recorded, and the file whose    | again before each   | (Concluida); if |
// |                     | move is in flight (emCurso:     | move                | one cannot go,  |
// |                     | its items proven by digest);    |                     | writes          |
// |                     | the old ones in "anteriores"    |                     | "desfazendo"    |
// | undoing             | "desfazendo", the same list     | publica() once the  | moves every     |
// | ("desfazendo")      |                                 | replacement failed, | file back       |
// |                     |                                 | or a recovery       | (Restaurada)    |
// | being removed       | "concluida" or "desfeita": the  | the end of a run or | removes what    |
// | ("concluida",       | record of what is disposable    | of a recovery,      | the record      |
// | "desfeita")         |                                 | before the removal  | proves          |
// | journal being       | "diario.novo" beside "diario"   | every journal       | takes "diario"  |
// | written             |                                 | write               | as it stands    |
//
// A hidden folder with nothing left to move is emptied of what its record proves disposable, each
// item while it matches its record (the journal last); what remains goes, with the folder, to a
// folder a file manager shows ("vizid-guardados-<six letters>"), named in the message, and no
// run or start is refused for it or looks at it again (RemocaoPasta::guardada). A folder earlier
// versions renamed to be removed (".vizid-descarte-") is one with nothing left to move (Sobra).
//
// Every move a recovery or an undo makes is proven before the first (the item is the one
// recorded, the folders it leaves and enters writable by this user, the name it goes to free):
// where one cannot be, none is made. An item the journal accounts for is the run's whoever owns
// it, in every state; the ownership rule below is for the hidden folder and what it holds that
// the journal does not account for. A journal of an earlier version is recovered while writing
// (Descartada) and otherwise kept (Falhou), told as such.
//
// In any state a hidden folder that another process holds is left alone (EmUso), another user's is
// read and never changed (Alheia), an item of another kind is no hidden folder (NaoPasta), and one
// whose moves are pending holding anything a run does not put there, or whose files the journal
// does not account for (a file changed since the run recorded it is not the run's), is kept and
// refuses new runs (Falhou) until someone looks at it.
//
// The guarantees:
// - Nothing is replaced until every file of the set is written and on disk: a failed write, sync or
//   close of a new file fails the run with the previous set untouched.
// - A start recovers the output folder it remembers before it opens any database, and says what it
//   found.
// - One run at a time goes into a folder, from its start until its files are in place: it holds the
//   folder's lock file (".vizid-geracao.trava") and a second run is refused at once (EmUso), naming
//   the lock file and the process that holds it, as the holder recorded itself there once it held
//   the lock (a holder without a record, or whose recorded process has ended, is told as not
//   identified, never guessed): the lock alone says whether it lives. The lock file keeps
//   the user's umask: under 022 or 002 other users of a shared folder can take it; under 077 it is
//   that user's alone, and another user's run is refused, told whose it is and, in a folder with
//   the sticky bit, that only its owner (or the folder's) may remove it.
// - Every run into a folder is refused (RecuperacaoPendente) while its hidden folders cannot be
//   listed or read, or one of them could still move files: this user's whose replacement or undo
//   could not be finished, another user's whose replacement or undo is unfinished (told with its
//   owner; one with nothing pending stays for its owner and refuses nothing).
// - Every run into a folder is refused (EmUso) while another process holds one of its hidden
//   folders (any user may open one under umask 022 or 002): a run holds its own with the folder's
//   lock, so no lock names that process, which is told as not identified, never as a live run.
//   The next run after it lets go recovers the folder.
// - Nothing in the output folder is followed: a link or an item of another kind than a run makes,
//   inside a hidden folder, refuses the run; an item merely named like a hidden folder (NaoPasta)
//   is named as an item and refuses nothing.
// - A file edited in place even with its size and modification time put back is told apart by
//   its change time, and a new file at its name by its identity: it is never moved, published or
//   removed as the run's.
// - A hidden folder that cannot be removed once its run ended (the set in place or the old one
//   back) is named in the run's message (RemocaoPasta), which says whether a later run removes it
//   or it must be removed by hand.
//
#include "pastasaida/BasePastaSaida.h"
#include "platform/os/UniqueFd.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace pasta_saida {

// What the recovery found in one item of the output folder named like a run's hidden folder.
struct PastaRecuperada
{
    enum class Desfecho {
        Descartada, // stopped while writing: the output folder was as it was
        SemDiario,  // stopped before its first journal: it held nothing
        Concluida,  // stopped during the replacement: the new set completed
        Restaurada, // stopped while undoing, or the new set could not complete: the old set back
        Sobra,      // renamed to be removed after its run: nothing of the output folder's in it
        Falhou,     // this user's, and could not be brought back (erro): kept, refuses new runs
        Alheia,     // another user's: read, never changed (pendente: its recovery could still
                    // move files of the output folder)
        EmUso,      // another process holds it: no new run goes in
        NaoPasta,   // a file, a link or another kind of item: no recovery moves files through it
    };
    // Where the journal says the run stopped; Desconhecida when it could not be read.
    enum class Etapa { Desconhecida, Gravando, Substituindo, Desfazendo };
    QByteArray nome; // its name in the output folder
    Identidade identidade;
    Desfecho desfecho = Desfecho::Descartada;
    Etapa etapa = Etapa::Desconhecida;
    // Files of the run's set, as its journal names them: set whenever a replacement under way
    // was taken up, whatever came of it; told where the set Concluida (then all in place).
    int arquivos = 0;
    bool pendente = false;
    // Gone from the output folder; one that stays (erro says why) moves nothing any more, unless
    // its recovery Falhou. Gone with erro: the output folder could not be put on disk after.
    bool removida = false;
    // A later run of its owner may remove it (it is not in use as a mount point, say).
    bool removivel = true;
    // The folder this user may not change that keeps it (a permission to mend, after which a
    // later run removes it); empty when no permission does.
    QString semPermissao;
    // Its removal met items no record accounts for: emptied of the rest, it went with them to
    // this folder, one a file manager shows and no run looks at; it refuses nothing. Empty when
    // it did not.
    QString guardada;
    QStringList guardados; // those items, by path
    // This user may give it another name in the output folder.
    bool renomeavel = false;
    // What stopped its recovery (Falhou, or Alheia when it could not be read), or its removal
    // (removida: the output folder's sync after it).
    std::optional<ErroPastaSaida> erro;
    QString tipo; // what a NaoPasta is
    QString dono; // the user who owns it
    // It holds a folder "anteriores" (the old files a replacement set aside).
    bool comAnteriores = false;
    // The moves its recovery made now ("<de> para <para>"), in their order: what a text says
    // was moved.
    QStringList movidos;

    // Its recovery could still move files of the output folder: no new run goes in.
    bool impede() const;
};

struct RecuperacaoPastaSaida
{
    QString saida;                       // the output folder looked at
    std::vector<PastaRecuperada> pastas; // empty too when another run holds the folder
    // The folder could not be read or locked (why): the hidden folders in it could not be
    // looked at.
    std::optional<ErroPastaSaida> erro;
    // Another process holds the folder's lock (who, as the lock file's record names it): nothing
    // was looked at now.
    QString emUso;
    // The folder looked at.
    Identidade identidade;
    bool vazia() const { return pastas.empty() && !erro && emUso.isEmpty(); }
    // What earlier runs left could not be looked at, or some hidden folder could still move
    // files: no new run goes into the folder.
    bool falhou() const;
    // Another process holds one of its hidden folders: no new run goes into the folder.
    bool emUsoPorOutra() const;
    // The message that tells the user what was found; empty when nothing was.
    QString mensagem() const;
    // Why no new run goes into the folder, what the hidden folders hold and the ways out.
    QString recusa() const;
    // Why no new run goes in while other processes hold its hidden folders (emUsoPorOutra()):
    // each of those named once, what holds it and the ways out.
    QString recusaPorReserva() const;
};

// Brings every hidden folder of this user's earlier runs in the output folder back to one whole
// set and removes it, taking the folder's lock; another user's is read, never changed. A folder
// another run holds is said so, and not looked at; one that does not exist has nothing to
// recover, one that cannot be opened or locked is said so. caminho: the output folder, with or
// without its final separator. Never throws.
RecuperacaoPastaSaida recuperaPastaSaida(const QString& caminho, ObservaPasta observa = {});

// A run refused before it wrote anything: another process holds the output folder or one of its
// hidden folders, it cannot be locked, or what an earlier run left could not be looked at or
// brought back (a new set there would be taken apart once that folder is recovered).
class PastaSaidaRecusada : public ErroPastaSaida
{
public:
    enum class Motivo { EmUso, SemTrava, RecuperacaoPendente };
    // The message is the recovery's, when there is one, followed by the refusal. A folder that
    // could not be opened or locked keeps the cause, the error number and the path of why
    // (causa); the other reasons are EmUso and Pendente.
    PastaSaidaRecusada(Motivo motivo, const QString& recusa,
                       const RecuperacaoPastaSaida& recuperacao = {},
                       const ErroPastaSaida* causa = nullptr)
        : ErroPastaSaida(contadaCom(recuperacao).vazia()
                             ? recusa
                             : emLinhas({contadaCom(recuperacao).mensagem(), recusa}),
                         causa                        ? causa->causa()
                         : motivo == Motivo::EmUso    ? Causa::EmUso
                         : motivo == Motivo::SemTrava ? Causa::Sistema
                                                      : Causa::Pendente,
                         causa ? causa->erro() : 0, causa ? causa->path() : recuperacao.saida),
          motivo_(motivo), recusa_(recusa), recuperacao_(recuperacao),
          contada_(contadaCom(recuperacao))
    {
    }
    Motivo motivo() const { return motivo_; }
    // The refusal alone, for a recovery already told.
    const QString& recusa() const { return recusa_; }
    const RecuperacaoPastaSaida& recuperacao() const { return recuperacao_; }
    // The recovery as it is told beside the refusal: without the folders the refusal tells.
    const RecuperacaoPastaSaida& contada() const { return contada_; }

private:
    static RecuperacaoPastaSaida contadaCom(RecuperacaoPastaSaida recuperacao)
    {
        std::erase_if(recuperacao.pastas, [](const PastaRecuperada& p) { return p.impede(); });
        return recuperacao;
    }

    Motivo motivo_;
    QString recusa_;
    RecuperacaoPastaSaida recuperacao_;
    RecuperacaoPastaSaida contada_;
};

// What became of a run's hidden folder once the run had nothing left to move in it: removed, or
// left (erro says why) holding nothing the output folder needs.
struct RemocaoPasta
{
    QString pasta; // the hidden folder
    bool removida = false;
    // Why it stays; once removed, why its removal may not be on disk (the output folder's sync).
    std::optional<ErroPastaSaida> erro;
    // A later run or start of its owner may remove it (nothing stops the removal for good).
    bool removivel = true;
    // The folder this user may not change that keeps it (a permission to mend, after which a
    // later run removes it); empty when no permission does.
    QString semPermissao;
    // It held items no record accounts for: emptied of the rest, it went with them to this
    // folder, one a file manager shows and no run looks at; it refuses nothing. Empty when it
    // did not.
    QString guardada;
    QStringList guardados; // those items, by path
    // What the user is told of a folder that stays, or of a removal not on disk, naming it; empty
    // once it was removed and on disk.
    QString texto() const;
};

// One file of a run's set, made anew in the hidden folder and open for writing: what the file's
// format writes goes to the system through it, each write, the sync and the close checked (and
// asked of the test seam, which may answer for them). Its messages name it by its final path.
class ArquivoNovo
{
public:
    ~ArquivoNovo();
    ArquivoNovo(ArquivoNovo&&) noexcept;
    ArquivoNovo& operator=(ArquivoNovo&&) = delete;

    // Writes all of bytes.
    void escreve(const QByteArray& bytes);
    // Syncs the file to disk and closes it; a failed sync or close (a full disk that a network
    // share reports only then) is an error: the file is not whole. Closing twice does nothing.
    void fecha();
    // Where it waits in the hidden folder.
    const QString& path() const { return path_; }
    const QString& final() const { return final_; }

    // What was written to it and how it stood once closed, seen by the run.
    struct Escrito;

private:
    friend class ConjuntoArquivosVIZID;
    ArquivoNovo(os::UniqueFd fd, QString path, QString final,
                std::shared_ptr<const ObservaPasta> observa, std::shared_ptr<Escrito> escrito);
    os::UniqueFd fd_;
    QString path_;
    QString final_;
    std::shared_ptr<const ObservaPasta> observa_;
    std::shared_ptr<Escrito> escrito_;
};

// The files of one run (see the table above). While the run lives it holds the output folder's
// lock and its hidden folder's; every recovery takes them first. Every move is made on an item
// proven to be the one recorded.
class ConjuntoArquivosVIZID
{
public:
    // The output folder (with or without its final separator). Locks it for the object's life,
    // brings back what earlier runs left (recuperacao()) and makes the hidden folder. Throws
    // PastaSaidaRecusada when the folder cannot be opened, another run holds it, it cannot be
    // locked or what an earlier run left could not be looked at or brought back, and
    // ErroPastaSaida when the hidden folder cannot be made.
    explicit ConjuntoArquivosVIZID(const QString& caminho, ObservaPasta observa = {});
    // Removes the hidden folder and whatever is left in it, unless removePasta() was called or
    // the run stopped where its files still have to move (a replacement that could not be
    // undone): they then wait there for the next recovery.
    ~ConjuntoArquivosVIZID();
    ConjuntoArquivosVIZID(const ConjuntoArquivosVIZID&) = delete;
    ConjuntoArquivosVIZID& operator=(const ConjuntoArquivosVIZID&) = delete;

    // The file that will take the final path (a file of the output folder), made anew in the
    // hidden folder (never through a link) and open for writing. A path outside the output
    // folder, a name that is not valid UTF-8, one starting with ".vizid-", one given before, or
    // a call after publica() is an ErroPastaSaida (Uso).
    ArquivoNovo criaArquivo(const QString& final);
    // The final paths, in the order they were asked for.
    QStringList finais() const;
    // The hidden folder.
    const QString& pasta() const;
    // Moves every file over its final path; each must be written and on disk by then
    // (ArquivoNovo::fecha: a file never closed is an ErroPastaSaida, Uso), a file gone from the
    // hidden folder is an error. Called once.
    // When one cannot be moved, or the output folder was removed or replaced meanwhile, the ones
    // already moved are taken back and the old files restored before the error is raised.
    void publica();
    // What each file of the set holds, in finais() order, once publica() found it as the run
    // closed it: what the run wrote (not read through its name, which someone may give to
    // another item later).
    QList<QByteArray> conteudos() const;
    // New files of the set wait in the hidden folder for the next recovery (a failed
    // replacement whose undo stopped halfway, or could not begin), with the old ones it set
    // aside.
    bool novosAguardando() const;
    // What the recovery before the run found.
    const RecuperacaoPastaSaida& recuperacao() const;
    // Removes the hidden folder and whatever is left in it, once the run has nothing left to move
    // there (before publica(), after it, or after its completed undo); the object's end then
    // removes nothing. Called again, it answers the same. While files wait there
    // (novosAguardando()) it is an ErroPastaSaida (Uso). Throws nothing else: what stopped the
    // removal is in the answer.
    RemocaoPasta removePasta();

    struct Dados;

private:
    std::unique_ptr<Dados> d_;
};

} // namespace pasta_saida
