#pragma once

#include "vizid/ArquivoVIZID.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What the recovery found in one hidden folder of an earlier run.
struct PastaRecuperada
{
    enum class Desfecho {
        Descartada, // stopped before the replacement: the folder was as it was
        Concluida,  // stopped during the replacement: the new set completed
        Restaurada, // stopped while undoing, or the new set could not complete: the old set back
        Falhou,     // could not be brought back (erro); the hidden folder stays for a later try
    };
    QString pasta; // the hidden folder's name
    Desfecho desfecho = Desfecho::Descartada;
    int arquivos = 0; // files of the set now in place (Concluida, Restaurada)
    QString erro;
};

struct RecuperacaoPastaSaida
{
    QString saida;                       // the output folder looked at
    std::vector<PastaRecuperada> pastas; // empty too when another run holds the folder
    bool vazia() const { return pastas.empty(); }
    // Some hidden folder could not be brought back: no new run goes into the folder.
    bool falhou() const;
    // The message that tells the user what was found; empty when nothing was.
    QString mensagem() const;
};

// The lock of one output folder: one run, or one recovery, at a time in it, whichever program
// runs it (the embedded database engine stops no second program on a server database). A hidden
// lock file of the folder, locked while the object lives and removed before it is unlocked.
// Made with the mode the folder's new files get; a lock file of another user that this one may
// not write is locked read-only.
class TravaPastaSaida
{
public:
    enum class Estado { Travada, EmUso, Falhou };
    // Takes the lock of an open lock file without waiting, answering as flock does; a test seam
    // that fails it (none: flock).
    using Reserva = std::function<int(int fd)>;
    // The output folder itself (an existing folder); never throws: see estado(). A lock file this
    // object made and could not lock (for another cause than a holder) is removed.
    explicit TravaPastaSaida(const QString& saida, Reserva reserva = {});
    ~TravaPastaSaida();
    TravaPastaSaida(const TravaPastaSaida&) = delete;
    TravaPastaSaida& operator=(const TravaPastaSaida&) = delete;

    Estado estado() const { return estado_; }
    const QString& erro() const { return erro_; } // why it Falhou

private:
    QString arquivo_;
    int fd_ = -1;
    Estado estado_ = Estado::Falhou;
    QString erro_;
};

// A run refused before it wrote anything: another run holds the output folder, it cannot be
// locked, or a hidden folder of an earlier run could not be brought back (a new set there would
// be taken apart once that folder is recovered).
class PastaSaidaRecusada : public ArquivoVIZIDError
{
public:
    enum class Motivo { EmUso, SemTrava, RecuperacaoPendente };
    PastaSaidaRecusada(Motivo motivo, const QString& mensagem)
        : ArquivoVIZIDError(mensagem), motivo_(motivo)
    {
    }
    Motivo motivo() const { return motivo_; }

private:
    Motivo motivo_;
};

// The files of one run, written into a hidden folder of the output folder and put in their
// places together once every one is written: a run that fails, or stops, leaves the files that
// were there as they were.
//
// The hidden folder keeps a journal of what the run is doing ("diario", written and synced
// before each phase): writing (the output folder is untouched), replacing (every new file is
// complete on disk, each one takes its final name and the file it replaces waits in
// "anteriores") and undoing (the new files go back, the old ones return). While the run lives
// it holds the output folder's lock, and every recovery takes that lock first. A program killed
// at any moment thus leaves a folder that the next run or start brings back to one whole set:
// the previous one, or, once the replacement had started, the new one.
class ConjuntoArquivosVIZID
{
public:
    // Called after every move of the replacement; a test seam (a pause, a kill), none in use.
    using AposMovimento = std::function<void()>;

    // The output folder (as nomeArquivoVIZID takes it). Locks it for the object's life, brings
    // back what earlier runs left (recuperacao()) and makes the hidden folder. Throws
    // PastaSaidaRecusada when another run holds the folder, it cannot be locked or an earlier
    // run's folder could not be recovered (its text then says the whole recovery), and
    // ArquivoVIZIDError when the hidden folder cannot be made.
    explicit ConjuntoArquivosVIZID(const QString& caminho, AposMovimento aposMovimento = {});
    // Removes the hidden folder and whatever is left in it, unless an undo could not bring the
    // old files back: they then wait there for the next recovery.
    ~ConjuntoArquivosVIZID();
    ConjuntoArquivosVIZID(const ConjuntoArquivosVIZID&) = delete;
    ConjuntoArquivosVIZID& operator=(const ConjuntoArquivosVIZID&) = delete;

    // Where the run writes the file that will take the final path (a file of the output folder).
    QString provisorio(const QString& final);
    // The final paths, in the order they were asked for.
    const QStringList& finais() const { return finais_; }
    const QString& pasta() const { return pasta_; }
    // Moves every file over its final path; each must be written and on disk by then
    // (ArquivoVIZID::fecha), a file never written is an error. When one cannot be moved, the
    // ones already moved are taken back and the old files restored before the error is raised.
    void publica();
    // A failed replacement whose undo stopped halfway: the old files wait in the hidden folder.
    bool anterioresPendentes() const { return manter_; }
    // What the recovery before the run found.
    const RecuperacaoPastaSaida& recuperacao() const { return recuperacao_; }

private:
    QString saida_;
    TravaPastaSaida trava_;
    RecuperacaoPastaSaida recuperacao_;
    QString pasta_;
    AposMovimento aposMovimento_;
    QStringList finais_;
    QStringList provisorios_;
    bool manter_ = false;
};

// Brings every hidden folder of an earlier run back to one whole set and removes it, under the
// output folder's lock: a folder another run holds has nothing to recover (that run recovered it
// when it started). The output folder as nomeArquivoVIZID takes it; a folder that does not exist
// has nothing to recover.
RecuperacaoPastaSaida recuperaPastaSaida(const QString& caminho);

// Whether two output folders, as nomeArquivoVIZID takes them, are one folder (a final separator,
// a relative path or a symbolic link apart).
bool mesmaPastaSaida(const QString& a, const QString& b);
