#pragma once

// Kept beside the generation run, which asks it, so that the application's record of what it told
// (RecuperacoesAvisadas) and the run both reach it without the run including the application.

#include "pastasaida/PastaSaida.h"

#include <QString>

// What the program already told of the recoveries of its output folders, asked by a run before it
// tells the recovery it found: what was told is not told again.
class AvisosRecuperacao
{
public:
    virtual ~AvisosRecuperacao() = default;
    // The message of what the recovery found that was not told yet (empty: nothing); it is then
    // taken as told.
    virtual QString aviso(const pasta_saida::RecuperacaoPastaSaida& recuperacao) = 0;
};
