#pragma once

#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/PastaAberta.h"

#include <QString>
#include <QStringList>

#include <unistd.h>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace pasta_saida {

// Where one file of a set stands, told from the journal and the disk. A file goes forward
// Esperando -> AParte -> NoLugar (AParte only when its name held an old file) and back the same
// way; every state is one the moves leave, so a program stopped anywhere leaves each file in one.
enum class EstadoArquivo {
    Esperando, // the new file in the hidden folder, the old one (if any) at its name
    AParte,    // the new file in the hidden folder, the old one in "anteriores", the name free
    NoLugar,   // the new file at its name, the old one (if any) in "anteriores"
};

// The moves of one set between a hidden folder and the output folder, each on an item proven to
// match its record in the journal (confereRegistro; for the run's files, and for the items of the
// file whose move was in flight, the digest of their content too, read once for each item as
// recorded), every one relative to the open folders and never replacing a name something else
// took meanwhile. The journal is written before each move, with the act in flight and every
// record taken again after the moves before it. The output folder's test seam sees the moment
// after each move (Movido). An item the journal accounts for is the one the run moved, whoever
// owns it.
class TrocasConjunto
{
public:
    // dono: the user whose run made the set (only a recovery of this user's moves anything, and
    // only it writes the journal). resumosLidos: the digests the journal records were taken just
    // now from the items it records (the run's own set): an item found as recorded is not read
    // again.
    TrocasConjunto(const PastaAberta& saida, const PastaAberta& oculta,
                   const DiarioPastaProvisoria& diario, uid_t dono = ::geteuid(),
                   bool resumosLidos = false);

    qsizetype tamanho() const { return diario_.arquivos.size(); }
    QString final(qsizetype i) const { return saida_.caminho(diario_.arquivos[i].nome); }
    // The set as it stands: the records taken again after each move.
    const DiarioPastaProvisoria& diario() const { return diario_; }
    // Writes the journal in that phase, the records as they stand.
    void gravaFase(DiarioPastaProvisoria::Fase fase) const;

    // Takes stock of file i: its state. A file in none is an ErroPastaSaida (Inesperado) saying
    // what stands where it should not (the item and what it is).
    EstadoArquivo estado(qsizetype i) const;
    // Every file's state.
    std::vector<EstadoArquivo> estados() const;

    // Proves that every move leva(estados, fim) would make can be made now: the item is the one
    // recorded, the folder it leaves and the one it enters can be changed by this user, and the
    // name it goes to is free. Each folder is looked at once, each item once; an old file of this
    // user's not read yet is read through that look, its digest kept for the journal. Moves
    // nothing; the first move that cannot be made is an ErroPastaSaida whose path is that file's
    // final path.
    void prova(const std::vector<EstadoArquivo>& estados, EstadoArquivo fim) const;
    // Drives every file to fim: forward to NoLugar in order, or back to Esperando the last first,
    // each from the state estados holds (kept up to date). At the first file that cannot move,
    // throws an ErroPastaSaida whose path is that file's final path; estados then holds where
    // each file stands (the file moved, when the failure came after its move).
    void leva(std::vector<EstadoArquivo>& estados, EstadoArquivo fim) const;
    // Whether the run's file i is at its name, as recorded.
    bool noLugar(qsizetype i) const;
    // The moves made so far ("<de> para <para>"), in their order.
    const QStringList& movidos() const { return movidos_; }

    // What "anteriores" holds now, as the old files of the set it is (their final paths; the path
    // itself of an item that is none of them): a hidden folder whose replacement did not complete
    // is removed only while this is empty. Throws when it could not be looked at.
    QStringList anterioresAParte() const;

    // Puts "anteriores" (once made) and the output folder on disk; throws when it could not.
    void sincroniza() const;

private:
    const PastaAberta* anteriores(bool cria) const;
    // One move of file i: its new file (novo) or the old one it replaces.
    struct Passo
    {
        const PastaAberta* de;
        QByteArray nomeDe;
        const PastaAberta* para; // none: "anteriores", still to be made in the hidden folder
        QByteArray nomePara;
        bool novo;
        EstadoArquivo depois;
    };
    // The move that takes file i from atual one step towards NoLugar (avante) or Esperando.
    Passo passo(qsizetype i, EstadoArquivo atual, bool avante, bool cria) const;
    // Whether the item at nome of pasta, as looked at (item), is file i's new file (novo) or the
    // old one, as recorded. The item of a file whose move was in flight, proven by its digest, is
    // recorded as it stands.
    bool registrado(const PastaAberta& pasta, const QByteArray& nome, const PastaAberta::Item& item,
                    qsizetype i, bool novo) const;
    // Moves file i one step, atual following it: once the item is moved, whatever fails after.
    void move(const Passo& p, qsizetype i, EstadoArquivo& atual) const;
    // The digest of the item at nome of pasta, as looked at (item): read once for each record.
    QByteArray resumo(const PastaAberta& pasta, const QByteArray& nome,
                      const PastaAberta::Item& item, bool emCurso) const;
    Registro& registroDe(qsizetype i, bool novo) const;

    const PastaAberta& saida_;
    const PastaAberta& oculta_;
    mutable DiarioPastaProvisoria diario_;
    // The journal as last written (or read): written again only once it changed.
    mutable DiarioPastaProvisoria gravado_;
    uid_t dono_;
    mutable std::optional<PastaAberta> anteriores_;
    mutable bool semAnteriores_ = false; // looked for, and not there
    mutable QStringList movidos_;
    // The digests read so far, by the record of the item read.
    using Chave = std::tuple<dev_t, ino_t, qint64, qint64, qint64>;
    static Chave chave(const Registro& r)
    {
        return {r.identidade.dispositivo, r.identidade.inode, r.tamanho, r.modificado, r.mudado};
    }
    mutable std::map<Chave, QByteArray> resumos_;
};

} // namespace pasta_saida
