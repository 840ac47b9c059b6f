#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The files of one run, written into a hidden folder of the output folder and put in their
// places together once every one is written: a run that fails, or stops, leaves the files that
// were there as they were.
//
// The hidden folder keeps a journal of what the run is doing ("diario", written and synced
// before each phase): writing (the output folder is untouched), replacing (every new file is
// complete on disk, each one takes its final name and the file it replaces waits in
// "anteriores") and undoing (the new files go back, the old ones return). While the run lives
// it holds a lock on the hidden folder. A program killed at any moment thus leaves a folder that
// recuperaPastaSaida brings back to one whole set: the previous one, or, once the replacement
// had started, the new one.
class ConjuntoArquivosVIZID
{
public:
    // Called after every move of the replacement; a test seam (a pause, a kill), none in use.
    using AposMovimento = std::function<void()>;

    // The output folder (as nomeArquivoVIZID takes it). Throws ArquivoVIZIDError when the hidden
    // folder cannot be made.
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
    // Writes every file to disk and moves it over its final path. When one cannot be moved, the
    // ones already moved are taken back and the old files restored before the error is raised.
    void publica();
    // A failed replacement whose undo stopped halfway: the old files wait in the hidden folder.
    bool anterioresPendentes() const { return manter_; }

private:
    QString pasta_;
    QString saida_;
    int trava_ = -1; // the hidden folder, open and locked
    AposMovimento aposMovimento_;
    QStringList finais_;
    QStringList provisorios_;
    bool manter_ = false;
};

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
    std::vector<PastaRecuperada> pastas; // hidden folders held by a running program are left out
    bool vazia() const { return pastas.empty(); }
    // The message that tells the user what was found; empty when nothing was.
    QString mensagem() const;
};

// Brings every hidden folder of an earlier run that no running program holds back to one whole
// set and removes it. The output folder as nomeArquivoVIZID takes it; a folder that does not
// exist has nothing to recover.
RecuperacaoPastaSaida recuperaPastaSaida(const QString& caminho);
