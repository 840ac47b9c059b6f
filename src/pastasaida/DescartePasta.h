#pragma once

#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaida.h"

#include <QString>

#include <map>

namespace pasta_saida {

// What the record of a hidden folder proves disposable once nothing is left to move in it: its
// journal (this user's file alone), its numbered files as recorded, and "anteriores" (this user's
// folder alone, on the hidden folder's disk) where the record lets it be. An item it does not
// account for keeps the folder.
struct Descartaveis
{
    // A numbered file of the run's, and how the record proves it is that file.
    struct Arquivo
    {
        enum class Prova {
            Registro,   // the item recorded: identity, size and time (and digest, when given)
            Identidade, // the file the run made, recorded by its identity alone
            DoUsuario,  // a file of this user's alone (the run made it, its identity not known)
        };
        Prova prova = Prova::Registro;
        Registro registro;
        // The digest of its content, read again where time has passed since it was recorded;
        // empty: not read.
        QByteArray resumo;
    };
    std::map<qsizetype, Arquivo> novos;      // "<i>.IMPT"
    std::map<qsizetype, Arquivo> anteriores; // "anteriores/<i>" (files or links)
    // A numbered item no entry proves is still the run's while it is this user's alone (files
    // that a run stopped while writing leaves, which its journal does not list yet).
    bool novosDoUsuario = false;
    bool anterioresDoUsuario = false;
    // The one numbered file a run stopped while writing leaves unrecorded (the files it wrote
    // before are recorded as it goes): the next number, while it is this user's alone.
    std::optional<qsizetype> escrevendo;
    // It may hold "anteriores": its replacement started.
    bool comAnteriores = false;
    // Why its journal could not be read, when the system failed it: an item only the journal
    // could prove is then not known, never taken for one no record accounts for.
    std::optional<ErroPastaSaida> semRegistro;

    // The record of a folder renamed to be removed, which no run holds any more: its journal,
    // when it has one of this user's (its old files set aside proven by their digest too), and
    // whatever numbered item is this user's alone.
    static Descartaveis daSobra(const PastaAberta& sobra);
    // The record of a set whose replacement completed (concluida: the old files set aside go) or
    // was undone (the new files back in the hidden folder go, "anteriores" empty).
    static Descartaveis doConjunto(const QList<DiarioPastaProvisoria::Arquivo>& arquivos,
                                   bool concluida);
    // The record of a set being written: the files it lists, and the one being written.
    static Descartaveis daGravacao(const QList<DiarioPastaProvisoria::Arquivo>& arquivos);
};

// The error that keeps a hidden folder for an item no run puts there (the item's path, and why).
ErroPastaSaida itemEstranho(const QString& caminho, const QString& porque,
                            ErroPastaSaida::Causa causa = ErroPastaSaida::Causa::Inesperado);

// An item a run puts in a hidden folder as looked at (item): of the kind esperado (or a link,
// where link) and this user's alone, unless its record proves it whoever owns it (registrado);
// throws naming it otherwise.
void confereProprio(const PastaAberta& pasta, const QByteArray& nome, const PastaAberta::Item& item,
                    PastaAberta::Tipo esperado, bool link, bool registrado);

// Proves that the record accounts for every item of the hidden folder oculta; throws naming the
// first it does not.
void confereDescartaveis(const PastaAberta& oculta, const Descartaveis& registro);

// A hidden folder that has nothing left to move, removed: first renamed out of the hidden
// folders' pattern (the output folder synced), so that a program stopped while removing it
// leaves a folder that no recovery takes for a run's, then checked against its record (every
// item accounted for, or the folder stays, the item named) and emptied of what the record proves
// disposable, item by item, then removed (the output folder synced again). oculta is the open
// folder of nome, held by this program; jaDescartada: nome is already out of the hidden folders'
// pattern; onde, when given, follows the folder's name as it goes (the name it stays at: one
// holding an item its record does not account for goes back to nome, where its recovery checks
// it by its journal, not by the looser rules of a folder renamed to be removed). Never throws: the
// answer is what became of the folder. One that stays (erro) moves nothing any more, told whether a
// later run may remove it, which permission keeps it, and whether it waits for someone to look at
// what it holds; once it is gone, a last sync that failed is its erro (the removal may not be on
// disk).
RemocaoPasta descartaPasta(const PastaAberta& saida, const PastaAberta& oculta,
                           const QByteArray& nome, bool jaDescartada, const Descartaveis& registro,
                           QByteArray* onde = nullptr);

} // namespace pasta_saida
