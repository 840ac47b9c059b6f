#pragma once

#include "pastasaida/TrocasConjunto.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace pasta_saida {

// Where the undo of a replacement stopped, its cause kept (the failure's message, cause, error
// number and item).
class DesfazimentoFalhou : public ErroPastaSaida
{
public:
    enum class Etapa {
        // A move back could not be proven, or this user may not write the journal: nothing moved.
        Prova,
        Diario,      // the journal could not be written: nothing moved
        Volta,       // a move back failed: the states tell where each file stands
        Disco,       // every file moved back, but the moves could not be put on disk
        Conferencia, // "anteriores" could not be looked at once every file moved back
        Ficaram,     // "anteriores" still holds old files (ficaram): they are not at their names
    };
    DesfazimentoFalhou(const ErroPastaSaida& causa, Etapa etapa, QStringList ficaram = {})
        : ErroPastaSaida(causa), etapa_(etapa), ficaram_(std::move(ficaram))
    {
    }
    Etapa etapa() const { return etapa_; }
    // Ficaram: the old files still in "anteriores" (TrocasConjunto::anterioresAParte()).
    const QStringList& ficaram() const { return ficaram_; }

private:
    Etapa etapa_;
    QStringList ficaram_;
};

// Takes back a replacement, the run's own after a failure or a recovery's: every move back is
// proven first (and, when gravaDiario is given, that this user may write the journal in the
// hidden folder); then gravaDiario writes "desfazendo", so that a program stopped from here on
// goes on undoing; then every file moves back, the last first (estados kept up to date), the
// moves are put on disk, and "anteriores" must hold nothing: an old file left there is not at its
// name, and the hidden folder's removal would take it. gravaDiario is none when the journal says
// "desfazendo" already. Throws DesfazimentoFalhou at the first step that fails.
void desfazConjunto(const TrocasConjunto& trocas, std::vector<EstadoArquivo>& estados,
                    const PastaAberta& oculta, const std::function<void()>& gravaDiario);

} // namespace pasta_saida
