#pragma once

struct RecuperacaoPastaSaida;

// What the program already told of the recoveries of its output folders, asked by a run before it
// tells the recovery it found: a recovery already told is not told again.
class AvisosRecuperacao
{
public:
    virtual ~AvisosRecuperacao() = default;
    // Whether the recovery has something not told yet; it is then taken as told.
    virtual bool avisa(const RecuperacaoPastaSaida& recuperacao) = 0;
};
