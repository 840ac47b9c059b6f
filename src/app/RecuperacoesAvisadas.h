#pragma once

#include "vizid/AvisosRecuperacao.h"

#include <QString>

#include <sys/types.h>

#include <vector>

// What one program run already told of the recoveries of its output folders: a run into a folder
// whose recovery the start told, finding the same, does not tell it again; a recovery of that
// folder with another text is told.
class RecuperacoesAvisadas : public AvisosRecuperacao
{
public:
    bool avisa(const RecuperacaoPastaSaida& recuperacao) override;

private:
    struct Avisada
    {
        dev_t dispositivo;
        ino_t inode;
        QString mensagem;
    };
    std::vector<Avisada> avisadas_;
};
