/*
 * Filters a recovery down to what this object has not told yet and makes the message from the
 * rest. One list remembers both kinds of news under the output folder's identity: entries on the
 * folder itself carry a text and no hidden folder, entries on a hidden folder carry its key and no
 * text.
 */
#include "app/RecuperacoesAvisadas.h"

#include "pastasaida/PastaSaida.h"

#include <algorithm>

namespace {

using Desfecho = pasta_saida::PastaRecuperada::Desfecho;

// How one hidden folder is known from recovery to recovery: it keeps its identity when it is
// renamed to be removed.
QByteArray chave(const pasta_saida::PastaRecuperada& p)
{
    // The prefix keeps a name from being taken for a device and inode pair. The device is part of
    // the key because inode numbers are unique only within one.
    if (p.identidade == pasta_saida::Identidade{})
        return "nome:" + p.nome;
    return QByteArray::number(static_cast<qulonglong>(p.identidade.dispositivo)) + ':' +
           QByteArray::number(static_cast<qulonglong>(p.identidade.inode));
}

bool moveu(const pasta_saida::PastaRecuperada& p)
{
    return p.desfecho == Desfecho::Concluida || p.desfecho == Desfecho::Restaurada;
}

} // namespace

QString RecuperacoesAvisadas::aviso(const pasta_saida::RecuperacaoPastaSaida& recuperacao)
{
    const auto achada = [&](const QByteArray& pasta, const QString& texto) {
        return std::find_if(avisadas_.begin(), avisadas_.end(), [&](const Avisada& a) {
            return a.saida == recuperacao.identidade && a.pasta == pasta && a.texto == texto;
        });
    };
    pasta_saida::RecuperacaoPastaSaida novo = recuperacao;
    novo.pastas.clear();
    // A text about the whole folder told before is not told again.
    const auto jaAvisado = [&](const QString& texto) {
        // An empty text is no news and is not recorded.
        if (texto.isEmpty())
            return false;
        if (achada(QByteArray(), texto) != avisadas_.end())
            return true;
        avisadas_.push_back({recuperacao.identidade, {}, texto});
        return false;
    };
    if (jaAvisado(recuperacao.erro ? recuperacao.erro->message() : QString()))
        novo.erro.reset();
    if (jaAvisado(recuperacao.emUso))
        novo.emUso.clear();
    for (const pasta_saida::PastaRecuperada& p : recuperacao.pastas) {
        const auto a = achada(chave(p), QString());
        // A known folder is passed over only if nothing moved and impede is as last remembered; a
        // change in either direction tells it again.
        if (a != avisadas_.end() && !moveu(p) && a->impede == p.impede())
            continue;
        if (a == avisadas_.end())
            avisadas_.push_back({recuperacao.identidade, chave(p), {}});
        // Searched again because push_back may have moved the list's elements and left the earlier
        // iterator invalid.
        achada(chave(p), QString())->impede = p.impede();
        novo.pastas.push_back(p);
    }
    return novo.mensagem();
}
