#pragma once

#include "vizid/PastaAberta.h"

#include <QString>

// A hidden folder that has nothing left to move, removed: first renamed out of the hidden
// folders' pattern (the output folder synced), so that a program stopped while removing it
// leaves a folder that no recovery takes for a run's, then removed with all it holds.
struct Descarte
{
    bool removida = false;
    bool removivel = true; // a later run may remove what stays (erro says why it stayed)
    QString erro;
};

// oculta is the open folder of nome, held by this program; jaDescartada: nome is already out of
// the hidden folders' pattern.
Descarte descartaPasta(const PastaAberta& saida, const PastaAberta& oculta, const QByteArray& nome,
                       bool jaDescartada);
