#pragma once

#include <QString>

struct RecuperacaoPastaSaida;

// What the program already told of the recoveries of its output folders, asked by a run before it
// tells the recovery it found: what was told is not told again.
class AvisosRecuperacao
{
public:
    virtual ~AvisosRecuperacao() = default;
    // The message of what the recovery found that was not told yet (empty: nothing); it is then
    // taken as told.
    virtual QString aviso(const RecuperacaoPastaSaida& recuperacao) = 0;
};
