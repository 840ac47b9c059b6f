#pragma once

#include "platform/os/UniqueFd.h"
#include "vizid/ArquivoVIZID.h"
#include "vizid/PastaAberta.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the recovery found in one hidden folder of an earlier run.
struct PastaRecuperada
{
    enum class Desfecho {
        Descartada, // stopped while writing: the output folder was as it was
        SemDiario,  // no journal: stopped as it began, or while its hidden folder was removed
        Concluida,  // stopped during the replacement: the new set completed
        Restaurada, // stopped while undoing, or the new set could not complete: the old set back
        Falhou,     // could not be brought back (erro): its recovery would still move files of the
                    // output folder, or what it holds could not be told
    };
    // Where the journal says the run stopped; Desconhecida when it could not be read.
    enum class Etapa { Desconhecida, Gravando, Substituindo, Desfazendo };
    QString pasta; // the hidden folder's name
    Desfecho desfecho = Desfecho::Descartada;
    Etapa etapa = Etapa::Desconhecida;
    int arquivos = 0; // files of the set now in place (Concluida)
    // Gone from the output folder; one that stays (erro says why) moves nothing any more, unless
    // its recovery Falhou.
    bool removida = false;
    QString erro;
    QString dono; // the user who made it
};

struct RecuperacaoPastaSaida
{
    QString saida;                       // the output folder looked at
    std::vector<PastaRecuperada> pastas; // empty too when another run holds the folder
    // The folder could not be read or locked: the hidden folders in it could not be looked at.
    QString erro;
    // The folder looked at, as the system tells one folder from another.
    dev_t dispositivo = 0;
    ino_t inode = 0;
    bool vazia() const { return pastas.empty() && erro.isEmpty(); }
    // What earlier runs left could not be looked at, or some hidden folder could not be brought
    // back: no new run goes into the folder.
    bool falhou() const;
    // The message that tells the user what was found; empty when nothing was.
    QString mensagem() const;
};

// What one program run already told of the recoveries of its output folders: a run into a folder
// whose recovery the start told, finding the same, does not tell it again.
class RecuperacoesAvisadas
{
public:
    // Whether the recovery has something not told yet; it is then remembered as told.
    bool avisa(const RecuperacaoPastaSaida& recuperacao);

private:
    struct Avisada
    {
        dev_t dispositivo;
        ino_t inode;
        QString mensagem;
    };
    std::vector<Avisada> avisadas_;
};

// The lock of one output folder: one run, or one recovery, at a time in it, whichever program
// runs it (the embedded database engine stops no second program on a server database). A hidden
// lock file of the folder, locked while the object lives and removed before it is unlocked.
// Made with the mode the folder's new files get; a lock file of another user that this one may
// not write is locked read-only. One that is not a regular file, or that this user may neither
// write nor read, is never used: the lock then Falhou, and erro names the file.
class TravaPastaSaida
{
public:
    enum class Estado { Travada, EmUso, Falhou };
    // Takes the lock of an open lock file without waiting, answering as flock does; a test seam
    // that fails it (none: flock).
    using Reserva = std::function<int(int fd)>;
    // The output folder itself (an open folder, or its path); never throws: see estado(). A lock
    // file this object made and could not lock (for another cause than a holder) is removed.
    explicit TravaPastaSaida(const PastaAberta& saida, Reserva reserva = {});
    explicit TravaPastaSaida(const QString& saida, Reserva reserva = {});
    ~TravaPastaSaida();
    TravaPastaSaida(const TravaPastaSaida&) = delete;
    TravaPastaSaida& operator=(const TravaPastaSaida&) = delete;

    Estado estado() const { return estado_; }
    const QString& erro() const { return erro_; } // why it Falhou

private:
    void trava(const PastaAberta& saida, const Reserva& reserva);

    os::UniqueFd pasta_;
    QString arquivo_;
    int fd_ = -1;
    Estado estado_ = Estado::Falhou;
    QString erro_;
};

// A run refused before it wrote anything: another run holds the output folder, it cannot be
// locked, or what an earlier run left could not be looked at or brought back (a new set there
// would be taken apart once that folder is recovered).
class PastaSaidaRecusada : public ArquivoVIZIDError
{
public:
    enum class Motivo { EmUso, SemTrava, RecuperacaoPendente };
    // The message is the recovery's, when there is one, followed by the refusal.
    PastaSaidaRecusada(Motivo motivo, const QString& recusa,
                       const RecuperacaoPastaSaida& recuperacao = {})
        : ArquivoVIZIDError(
              recuperacao.vazia() ? recusa : recuperacao.mensagem() + QLatin1Char('\r') + recusa),
          motivo_(motivo), recusa_(recusa), recuperacao_(recuperacao)
    {
    }
    Motivo motivo() const { return motivo_; }
    // The refusal alone, for a recovery already told.
    const QString& recusa() const { return recusa_; }
    const RecuperacaoPastaSaida& recuperacao() const { return recuperacao_; }

private:
    Motivo motivo_;
    QString recusa_;
    RecuperacaoPastaSaida recuperacao_;
};

// The files of one run, written into a hidden folder of the output folder and put in their
// places together once every one is written: a run that fails, or stops, leaves the files that
// were there as they were.
//
// The hidden folder keeps a journal of what the run is doing (DiarioPastaProvisoria, written and
// synced before each phase). While the run lives it holds the output folder's lock, and every
// recovery takes that lock first. A program killed at any moment thus leaves a folder that the
// next run or start brings back to one whole set: the previous one, or, once the replacement had
// started, the new one. The output folder is opened once, as the user names it; everything in
// it is reached through that folder and never followed.
class ConjuntoArquivosVIZID
{
public:
    // Called after every move of the replacement; a test seam (a pause, a kill), none in use.
    using AposMovimento = std::function<void()>;

    // The output folder (as nomeArquivoVIZID takes it). Locks it for the object's life, brings
    // back what earlier runs left (recuperacao()) and makes the hidden folder. Throws
    // PastaSaidaRecusada when the folder cannot be opened, another run holds it, it cannot be
    // locked or what an earlier run left could not be looked at or brought back, and
    // ArquivoVIZIDError when the hidden folder cannot be made.
    explicit ConjuntoArquivosVIZID(const QString& caminho, AposMovimento aposMovimento = {});
    // Removes the hidden folder and whatever is left in it, unless an undo could not bring the
    // old files back: they then wait there for the next recovery.
    ~ConjuntoArquivosVIZID();
    ConjuntoArquivosVIZID(const ConjuntoArquivosVIZID&) = delete;
    ConjuntoArquivosVIZID& operator=(const ConjuntoArquivosVIZID&) = delete;

    // Where the run writes the file that will take the final path (a file of the output folder).
    QString provisorio(const QString& final);
    // The same, made anew in the hidden folder (never through a link) and open for writing; the
    // messages name it as final.
    std::unique_ptr<ArquivoVIZID> criaArquivo(const QString& final, FalhaArquivoVIZID falha = {});
    // The final paths, in the order they were asked for.
    const QStringList& finais() const { return finais_; }
    const QString& pasta() const { return oculta_->path(); }
    // Moves every file over its final path; each must be written and on disk by then
    // (ArquivoVIZID::fecha), a file never written or gone from the hidden folder is an error.
    // When one cannot be moved, or the output folder was removed or replaced meanwhile, the ones
    // already moved are taken back and the old files restored before the error is raised.
    void publica();
    // A failed replacement whose undo stopped halfway, or could not begin: the files wait in the
    // hidden folder for the next recovery.
    bool anterioresPendentes() const { return manter_; }
    // What the recovery before the run found.
    const RecuperacaoPastaSaida& recuperacao() const { return recuperacao_; }

private:
    PastaAberta pastaSaida_;
    TravaPastaSaida trava_;
    RecuperacaoPastaSaida recuperacao_;
    QString nomeOculta_;
    std::optional<PastaAberta> oculta_;
    AposMovimento aposMovimento_;
    QStringList finais_;
    bool manter_ = false;
};

// Brings every hidden folder of an earlier run back to one whole set and removes it, under the
// output folder's lock: a folder another run holds has nothing to recover (that run recovered it
// when it started). The output folder as nomeArquivoVIZID takes it; a folder that does not exist
// has nothing to recover, one that cannot be opened or locked is said so.
RecuperacaoPastaSaida recuperaPastaSaida(const QString& caminho);
