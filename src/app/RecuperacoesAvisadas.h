#pragma once

#include "pastasaida/PastaSaida.h"
#include "vizid/AvisosRecuperacao.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <vector>

// What one program run already told of the recoveries of its output folders, hidden folder by
// hidden folder: a folder once told is told again only when a recovery moved its files or it
// has come to refuse new runs. So a run into a folder whose recovery the start told, finding the
// same, tells nothing, and a hidden folder that stays (renamed to be removed, say) is told once.
class RecuperacoesAvisadas : public AvisosRecuperacao
{
public:
    QString aviso(const pasta_saida::RecuperacaoPastaSaida& recuperacao) override;

private:
    struct Avisada
    {
        pasta_saida::Identidade saida; // the output folder's
        QByteArray pasta; // the hidden folder (its identity; its name when it has none)
        QString texto;    // what was told of the output folder itself (erro, emUso)
        bool impede = false;
    };
    std::vector<Avisada> avisadas_;
};
