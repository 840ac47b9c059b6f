#pragma once

#include "platform/os/UniqueFd.h"
#include "vizid/ArquivoVIZID.h"
#include "vizid/DiarioPastaProvisoria.h"
#include "vizid/PastaAberta.h"
#include "vizid/RecuperacaoPastaSaida.h"
#include "vizid/TravaPastaSaida.h"
#include "vizid/TrocasConjunto.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
// The hidden folder is this user's alone (no other user may change it, whatever the umask) and
// keeps a journal of what the run is doing (DiarioPastaProvisoria, written and synced before each
// phase): once the set is whole, every file of it by its identity, with the old file its name
// held. While the run lives it holds the output folder's lock and its hidden folder's; every
// recovery takes them first. Every move is made on an item proven to be the one recorded, so a
// program killed at any moment leaves a folder that its user's next run or start brings back to
// one whole set: the previous one, or, once the replacement had started, the new one.
class ConjuntoArquivosVIZID
{
public:
    // Called after every move of the replacement; a test seam (a pause, a kill), none in use.
    using AposMovimento = std::function<void()>;

    // The output folder (as nomeArquivoVIZID takes it). Locks it for the object's life, brings
    // back what earlier runs left (recuperacao()) and makes the hidden folder. Throws
    // PastaSaidaRecusada when the folder cannot be opened, another run holds it, it cannot be
    // locked or what an earlier run left could not be looked at or brought back, and
    // ArquivoVIZIDError when the hidden folder cannot be made. observa: the test seam of every
    // write, sync and rename in the output folder.
    explicit ConjuntoArquivosVIZID(const QString& caminho, AposMovimento aposMovimento = {},
                                   ObservaPasta observa = {});
    // Removes the hidden folder and whatever is left in it, unless the run stopped where its
    // files still have to move (a replacement that could not be undone): they then wait there for
    // the next recovery.
    ~ConjuntoArquivosVIZID();
    ConjuntoArquivosVIZID(const ConjuntoArquivosVIZID&) = delete;
    ConjuntoArquivosVIZID& operator=(const ConjuntoArquivosVIZID&) = delete;

    // The file that will take the final path (a file of the output folder), made anew in the
    // hidden folder (never through a link) and open for writing; the messages name it as final.
    std::unique_ptr<ArquivoVIZID> criaArquivo(const QString& final, FalhaArquivoVIZID falha = {});
    // The final paths, in the order they were asked for.
    const QStringList& finais() const { return finais_; }
    const QString& pasta() const { return oculta_->path(); }
    // Moves every file over its final path; each must be written and on disk by then
    // (ArquivoVIZID::fecha), a file never written or gone from the hidden folder is an error.
    // When one cannot be moved, or the output folder was removed or replaced meanwhile, the ones
    // already moved are taken back and the old files restored before the error is raised.
    void publica();
    // What each file of the set holds, in finais() order, read from the run's own file before
    // the replacement (not through its name, which someone may give to another item later).
    const QList<QByteArray>& conteudos() const { return conteudos_; }
    // A failed replacement whose undo stopped halfway, or could not begin: the files wait in the
    // hidden folder for the next recovery.
    bool anterioresPendentes() const { return !podeDescartar_; }
    // What the recovery before the run found.
    const RecuperacaoPastaSaida& recuperacao() const { return recuperacao_; }

private:
    void desfaz(const TrocasConjunto& trocas, std::vector<EstadoArquivo>& estados, QString& texto);

    PastaAberta pastaSaida_;
    TravaPastaSaida trava_;
    RecuperacaoPastaSaida recuperacao_;
    QByteArray nomeOculta_;
    std::optional<PastaAberta> oculta_;
    AposMovimento aposMovimento_;
    QStringList finais_;
    QList<QByteArray> nomes_;
    std::vector<Identidade> escritos_;                  // each file as the run made it
    QList<DiarioPastaProvisoria::Arquivo> registrados_; // the set as its journal records it
    QList<QByteArray> conteudos_;                       // what each file holds
    // The hidden folder holds nothing the output folder still needs: before the replacement
    // begins, and once it completed or was undone.
    bool podeDescartar_ = true;
};
