#include "app/RecuperacoesAvisadas.h"

#include "vizid/ConjuntoArquivosVIZID.h"

bool RecuperacoesAvisadas::avisa(const RecuperacaoPastaSaida& recuperacao)
{
    const QString mensagem = recuperacao.mensagem();
    if (mensagem.isEmpty())
        return false;
    for (const Avisada& a : avisadas_)
        if (a.dispositivo == recuperacao.dispositivo && a.inode == recuperacao.inode &&
            a.mensagem == mensagem)
            return false;
    avisadas_.push_back({recuperacao.dispositivo, recuperacao.inode, mensagem});
    return true;
}
