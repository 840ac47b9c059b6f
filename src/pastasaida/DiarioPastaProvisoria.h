#pragma once

#include "pastasaida/PastaAberta.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace pasta_saida {

// The journal of a run's hidden folder: what the run is doing and, once the set is whole, every
// file of it as recorded (identity, size, modification time and a digest of its content), with
// the old file it replaces.
struct DiarioPastaProvisoria
{
    enum class Fase {
        Gravando,     // the files are being written: the output folder is untouched
        Substituindo, // the set is whole on disk and its files take their final names
        Desfazendo,   // the replacement failed: the new files go back, the old ones return
        // Nothing is left to move, the hidden folder being removed: the set completed (the old
        // files set aside are disposable), or was undone (the new files back in it are).
        Concluida,
        Desfeita,
    };
    struct Arquivo
    {
        QByteArray nome;                  // its final name in the output folder
        Registro novo;                    // the run's file, once on disk
        std::optional<Registro> anterior; // the item the name held before, set aside
        QByteArray resumo;                // SHA-256 of the run's file's content
        // SHA-256 of the old file's content; none when it is a link or could not be read.
        QByteArray resumoAnterior;
        bool operator==(const Arquivo&) const = default;
    };
    Fase fase = Fase::Gravando;
    // In the order of the hidden folder's numbered files: while they are written, the ones
    // written so far (each recorded once closed, before the next is made).
    QList<Arquivo> arquivos;
    // The file one of whose moves may have been made since this journal was written (the
    // journal is written before each move, the records of the moves before it taken again):
    // its items' change time is not known, and they are proven by their digest.
    std::optional<qsizetype> emCurso = {};
    bool operator==(const DiarioPastaProvisoria&) const = default;

    // The journal's text: a header, the phase, how many files it lists, the files and a last
    // line of its own, so that a journal cut anywhere is told from a whole one.
    QByteArray texto() const;
    // The journal of the text; none when it is not a whole journal, or names a name that is no
    // declaration file's, or one name twice.
    static std::optional<DiarioPastaProvisoria> doTexto(const QByteArray& texto);

    // The journal of the hidden folder; none when the run had not written it yet. One that is not
    // a regular file of the folder's owner (dono), that others may change, that cannot be read or
    // is not whole is an ErroPastaSaida.
    // A journal an earlier version of the program wrote is an ErroPastaSaida too, unless
    // versaoAnterior is given: it then takes the phase that journal was in, and none is returned.
    static std::optional<DiarioPastaProvisoria> le(const PastaAberta& pasta, uid_t dono,
                                                   std::optional<Fase>* versaoAnterior = nullptr);
    static std::optional<DiarioPastaProvisoria> le(const PastaAberta& pasta);
    // The phase of a journal text an earlier version of the program wrote; none for any other.
    static std::optional<Fase> faseDeVersaoAnterior(const QByteArray& texto);
    // Replaces the folder's journal whole (written aside, synced, renamed, the folder synced): a
    // reader finds the previous phase or the new one, never a cut text. A failure is raised
    // (whether the new phase took the journal's name then, the journal itself tells: faseGravada).
    void grava(const PastaAberta& pasta) const;
    // The digest the journal records of a file's content.
    static QByteArray resumoDe(const QByteArray& conteudo);
    // The digest of what the file at nome of pasta holds, read through a descriptor that shows
    // the item recorded (registro); empty when the name came to hold another item meanwhile.
    static QByteArray resumoDoArquivo(const PastaAberta& pasta, const QByteArray& nome,
                                      const Registro& registro, bool emCurso = false);
    // The phase of the folder's journal as it stands; none when it cannot be read.
    static std::optional<Fase> faseGravada(const PastaAberta& pasta);
};

} // namespace pasta_saida
