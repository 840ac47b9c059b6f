#pragma once

#include <QString>
#include <QVariant>

// What the current-account key columns read of the translation service; the service fills it
// from its own fields.
struct ContaCorrenteContexto
{
    QString F_UF_PLANO;   // the state whose chart of accounts applies ("SP", "MG", ...)
    QString FExercicio;   // the exercise exactly as the service was given it
    QString FFiltroFonte; // the MG expression of a balance's resource source; empty elsewhere
};

// The columns of CONDIA_TCE that form the current-account key of type `tipo` for the state of
// the context. Mode "A" answers the names as a QStringList in key order; "S" the select-list
// text, "G" the key text, and a state's own modes ("TCES", "TCEG", "AP" of MG, "A2" of MS) a
// text or a list likewise. A type or mode without an answer gives an invalid QVariant (from the
// exercise 2024 on, MS answers the empty text instead). An exercise that must be read as a whole
// number and is not one throws text::ConversionError.
QVariant CamposContaCorrenteTCE(const ContaCorrenteContexto& contexto, int tipo,
                                const QString& modo);
