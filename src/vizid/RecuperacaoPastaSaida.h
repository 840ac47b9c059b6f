#pragma once

#include "vizid/PastaAberta.h"

#include <QByteArray>
#include <QString>

#include <vector>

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
        EmUso,      // a live run holds it
        NaoPasta,   // a file, a link or another kind of item: no recovery moves files through it
    };
    // Where the journal says the run stopped; Desconhecida when it could not be read.
    enum class Etapa { Desconhecida, Gravando, Substituindo, Desfazendo };
    QByteArray nome; // its name in the output folder
    Identidade identidade;
    Desfecho desfecho = Desfecho::Descartada;
    Etapa etapa = Etapa::Desconhecida;
    int arquivos = 0; // files of the set now in place (Concluida)
    bool pendente = false;
    // Gone from the output folder; one that stays (erro says why) moves nothing any more, unless
    // its recovery Falhou.
    bool removida = false;
    // A later run of its owner may remove it (it is not in use as a mount point, say).
    bool removivel = true;
    // This user may give it another name in the output folder.
    bool renomeavel = false;
    QString erro;
    QString tipo; // what a NaoPasta is
    QString dono; // the user who owns it

    // Its recovery could still move files of the output folder: no new run goes in.
    bool impede() const
    {
        return desfecho == Desfecho::Falhou || (desfecho == Desfecho::Alheia && pendente);
    }
};

struct RecuperacaoPastaSaida
{
    QString saida;                       // the output folder looked at
    std::vector<PastaRecuperada> pastas; // empty too when another run holds the folder
    // The folder could not be read or locked: the hidden folders in it could not be looked at.
    QString erro;
    // Another process holds the folder's lock (who, where the system tells it): nothing was
    // looked at now.
    QString emUso;
    // The folder looked at, as the system tells one folder from another.
    dev_t dispositivo = 0;
    ino_t inode = 0;
    bool vazia() const { return pastas.empty() && erro.isEmpty() && emUso.isEmpty(); }
    // What earlier runs left could not be looked at, or some hidden folder could still move
    // files: no new run goes into the folder.
    bool falhou() const;
    // A live run holds one of its hidden folders.
    bool emUsoPorOutra() const;
    // The message that tells the user what was found; empty when nothing was.
    QString mensagem() const;
    // Why no new run goes into the folder, what the hidden folders hold and the ways out.
    QString recusa() const;
};

// Brings every hidden folder of this user's earlier runs back to one whole set and removes it,
// on an output folder whose lock the caller holds; another user's is read, never changed.
RecuperacaoPastaSaida recuperaTravada(const PastaAberta& saida);

// The same, taking the folder's lock: a folder another run holds is said so, and not looked
// at. The output folder as nomeArquivoVIZID takes it; a folder that does not exist has nothing
// to recover, one that cannot be opened or locked is said so. observa: the test seam of every
// write, sync and rename of the recovery.
RecuperacaoPastaSaida recuperaPastaSaida(const QString& caminho, ObservaPasta observa = {});

// The output folder of a path as nomeArquivoVIZID takes it.
QString pastaDeSaida(const QString& caminho);
