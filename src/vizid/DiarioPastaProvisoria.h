#pragma once

#include "vizid/PastaAberta.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

// The journal of a run's hidden folder: what the run is doing and the names of its set.
struct DiarioPastaProvisoria
{
    enum class Fase {
        Gravando,     // the files are being written: the output folder is untouched
        Substituindo, // the set is whole on disk and its files take their final names
        Desfazendo,   // the replacement failed: the new files go back, the old ones return
    };
    Fase fase = Fase::Gravando;
    // The file names (in the output folder) of the set, in the order of the hidden folder's
    // numbered files.
    QStringList nomes;

    // The journal's text: a header, the phase, how many names it lists, the names and a last
    // line of its own, so that a journal cut anywhere is told from a whole one.
    QByteArray texto() const;
    // The journal of the text; none when it is not a whole journal.
    static std::optional<DiarioPastaProvisoria> doTexto(const QByteArray& texto);

    // The journal of the hidden folder; none when the run had not written it yet. One that is not
    // a file, cannot be read or is not whole is an error.
    static std::optional<DiarioPastaProvisoria> le(const PastaAberta& pasta);
    // Replaces the folder's journal whole (written aside, synced, renamed, the folder synced): a
    // reader finds the previous phase or the new one, never a cut text.
    void grava(const PastaAberta& pasta) const;
    // Removes the folder's journal (none there is no error).
    static void remove(const PastaAberta& pasta);
};
