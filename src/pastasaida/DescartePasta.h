#pragma once

#include "pastasaida/DiarioPastaProvisoria.h"
#include "pastasaida/PastaAberta.h"
#include "pastasaida/PastaSaida.h"

#include <QString>

#include <map>
#include <optional>
#include <set>

namespace pasta_saida {

// What the record of a hidden folder proves disposable once nothing is left to move in it, each
// item while it matches its record (confereRegistro): its numbered files, the old files set aside
// in "anteriores" (this user's folder alone, on the hidden folder's disk) and its journal (this
// user's file alone). Anything else is no run's.
struct Descartaveis
{
    std::map<qsizetype, Registro> novos;      // "<i>.IMPT"
    std::map<qsizetype, Registro> anteriores; // "anteriores/<i>" (files or links)
    // Numbered files the run was writing and had not recorded yet, while they are this user's
    // alone: once it stopped, the one after those its journal lists (each is recorded once closed,
    // before the next is made); while it lives, those it has not closed.
    std::set<qsizetype> escrevendo;
    // A journal of an earlier version, which recorded nothing while writing: its numbered files
    // are any of this user's alone.
    bool novosDoUsuario = false;
    // Its replacement started: "anteriores" is the run's.
    bool comAnteriores = false;

    // The record of a set whose replacement completed (concluida: the old files set aside go) or
    // was undone (the new files back in the hidden folder go, "anteriores" empty).
    static Descartaveis doConjunto(const QList<DiarioPastaProvisoria::Arquivo>& arquivos,
                                   bool concluida);
    // The record of a set being written, stopped: the files it lists, and the one being written.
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

// The folder this user may not change (a permission, or an attribute that protects it) whose
// names a call refused so would have changed; empty for any other cause.
QString semPermissaoEm(const ErroPastaSaida& e);

// A hidden folder that has nothing left to move, removed: emptied of what its record proves
// disposable, item by item, its journal last, then removed while its name still holds it (the
// output folder synced). What remains (the system's ENOTEMPTY says so) is no run's: the folder
// goes, with it, to a name a file manager shows and no run looks at, and the answer names it and
// each item (guardada). oculta is the open folder of nome, held by this program. Never throws:
// one that stays (erro) moves nothing any more, told whether a later run may remove it and which
// permission keeps it; once it is gone, a last sync that failed is its erro.
RemocaoPasta descartaPasta(const PastaAberta& saida, const PastaAberta& oculta,
                           const QByteArray& nome, const Descartaveis& registro);

} // namespace pasta_saida
