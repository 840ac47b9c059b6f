// What the module tells: the causes of the system's failures, the kinds of items, and what the
// recovery of an output folder found (from what it found alone: no disk is looked at here).

#include "pastasaida/TextosPastaSaida.h"

#include "pastasaida/NomesPastaSaida.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>

QString textoErro(int erro)
{
    return erro == ENOSPC ? QStringLiteral("disco cheio")
                          : QString::fromLocal8Bit(std::strerror(erro));
}

QString descricaoDoItem(const PastaAberta::Item& item)
{
    switch (item.tipo) {
    case PastaAberta::Tipo::Nenhum:
        return QStringLiteral("nada");
    case PastaAberta::Tipo::Arquivo:
        return QStringLiteral("um arquivo");
    case PastaAberta::Tipo::Pasta:
        return QStringLiteral("uma pasta");
    case PastaAberta::Tipo::Link:
        return QStringLiteral("um link simbólico");
    case PastaAberta::Tipo::Outro:
        break;
    }
    return QStringLiteral("um item que não é arquivo nem pasta");
}

namespace {

using Desfecho = PastaRecuperada::Desfecho;
using Etapa = PastaRecuperada::Etapa;

QString nomeDe(const PastaRecuperada& p)
{
    return QFile::decodeName(p.nome);
}

// What a hidden folder that may still move files holds, from where its run stopped.
QString conteudoDa(Etapa etapa)
{
    switch (etapa) {
    case Etapa::Substituindo:
        return QStringLiteral("guarda uma substituição interrompida: os arquivos novos que ainda "
                              "não tomaram o seu lugar e, em \"anteriores\", os arquivos que os "
                              "novos já substituíram.");
    case Etapa::Desfazendo:
        return QStringLiteral("guarda uma substituição que estava sendo desfeita: os arquivos "
                              "novos já retirados e, em \"anteriores\", os arquivos anteriores "
                              "que ainda não voltaram ao seu lugar.");
    case Etapa::Gravando:
    case Etapa::Desconhecida:
        break;
    }
    return QStringLiteral("não pôde ser conferida: ela pode guardar arquivos novos e, em "
                          "\"anteriores\", arquivos anteriores desta pasta de saída.");
}

// Why a folder with nothing left to move stays, and who may remove it.
QString permanece(const PastaRecuperada& p)
{
    QString texto = QStringLiteral(", mas a pasta provisória não pôde ser removida (%1). Ela não "
                                   "muda mais os arquivos desta pasta")
                        .arg(p.erro);
    if (!p.removivel)
        return texto + QStringLiteral(" e precisa ser removida à mão, depois de desfeito o que a "
                                      "impede.");
    return texto + QStringLiteral(": a próxima geração ou abertura do programa nesta pasta "
                                  "tenta removê-la de novo.");
}

// One finding of one folder, without the folder's name; the same finding of several folders is
// told once, with their names.
QString achado(const PastaRecuperada& p)
{
    switch (p.desfecho) {
    case Desfecho::Descartada:
        return QStringLiteral("uma geração anterior nesta pasta foi interrompida antes de "
                              "substituir os arquivos: os arquivos da pasta ficaram como estavam");
    case Desfecho::SemDiario:
        return QStringLiteral("uma geração anterior nesta pasta foi interrompida ao começar, antes "
                              "de gravar qualquer arquivo: nenhum arquivo da pasta foi movido");
    case Desfecho::Concluida:
        return QStringLiteral("uma geração anterior nesta pasta foi interrompida durante a "
                              "substituição dos arquivos: a substituição foi concluída, a pasta "
                              "tem os %1 arquivos dessa geração")
            .arg(p.arquivos);
    case Desfecho::Restaurada:
        return QStringLiteral("uma geração anterior nesta pasta foi interrompida durante a "
                              "substituição dos arquivos: os arquivos anteriores foram "
                              "restaurados");
    case Desfecho::Sobra:
        return QStringLiteral("restos de uma geração anterior já concluída ou desfeita, que não "
                              "guardam nenhum arquivo desta pasta");
    case Desfecho::Falhou:
        return QStringLiteral("não pôde ser recuperada: %1. Ela foi mantida como estava, e nada "
                              "foi movido.")
            .arg(p.erro);
    case Desfecho::Alheia:
        if (p.pendente)
            return QStringLiteral("é do usuário %1 e %2 Ela não foi mudada: só o seu dono pode "
                                  "recuperá-la.")
                .arg(p.dono, conteudoDa(p.etapa));
        return QStringLiteral("é do usuário %1 e não guarda nenhuma substituição a completar "
                              "ou desfazer: fica para o seu dono, e nenhuma geração é impedida "
                              "por ela.")
            .arg(p.dono);
    case Desfecho::EmUso:
        return QStringLiteral("está em uso por uma geração em andamento.");
    case Desfecho::NaoPasta:
        return QStringLiteral("tem o nome de uma pasta provisória, mas é %1 do usuário %2: não "
                              "guarda arquivos e nenhuma geração é impedida por ele.")
            .arg(p.tipo, p.dono);
    }
    return QString();
}

QString desfechoCompleto(const PastaRecuperada& p)
{
    QString texto = achado(p);
    switch (p.desfecho) {
    case Desfecho::Descartada:
    case Desfecho::SemDiario:
    case Desfecho::Concluida:
    case Desfecho::Restaurada:
    case Desfecho::Sobra:
        texto += p.removida ? QStringLiteral(", e a pasta provisória foi removida.") : permanece(p);
        break;
    default:
        break;
    }
    return texto;
}

// "A pasta provisória X" or "As N pastas provisórias X, Y".
QString quais(const QStringList& nomes, const QString& saida)
{
    QStringList caminhos;
    for (const QString& nome : nomes)
        caminhos << saida + QLatin1Char('/') + nome;
    if (caminhos.size() == 1)
        return QStringLiteral("A pasta provisória %1").arg(caminhos[0]);
    return QStringLiteral("As %1 pastas provisórias %2")
        .arg(caminhos.size())
        .arg(caminhos.join(QStringLiteral(", ")));
}

// The findings grouped by their text, in the order they first came.
QStringList agrupados(const std::vector<PastaRecuperada>& pastas, const QString& saida,
                      QString (*texto)(const PastaRecuperada&),
                      bool (*inclui)(const PastaRecuperada&))
{
    std::vector<std::pair<QString, QStringList>> grupos;
    for (const PastaRecuperada& p : pastas) {
        if (!inclui(p))
            continue;
        const QString t = texto(p);
        auto grupo =
            std::find_if(grupos.begin(), grupos.end(), [&](const auto& g) { return g.first == t; });
        if (grupo == grupos.end())
            grupos.push_back({t, {nomeDe(p)}});
        else
            grupo->second << nomeDe(p);
    }
    QStringList linhas;
    for (const auto& [t, nomes] : grupos)
        linhas << quais(nomes, saida) + QStringLiteral(": ") + t;
    return linhas;
}

} // namespace

bool RecuperacaoPastaSaida::falhou() const
{
    if (!erro.isEmpty())
        return true;
    return std::any_of(pastas.begin(), pastas.end(),
                       [](const PastaRecuperada& p) { return p.impede(); });
}

bool RecuperacaoPastaSaida::emUsoPorOutra() const
{
    return std::any_of(pastas.begin(), pastas.end(),
                       [](const PastaRecuperada& p) { return p.desfecho == Desfecho::EmUso; });
}

QString RecuperacaoPastaSaida::mensagem() const
{
    QStringList linhas;
    if (!erro.isEmpty())
        linhas << QStringLiteral("Não foi possível conferir o que gerações anteriores "
                                 "interrompidas deixaram nesta pasta: %1.")
                      .arg(erro);
    if (!emUso.isEmpty())
        linhas << QStringLiteral("A pasta está em uso (%1): o que gerações anteriores "
                                 "interrompidas deixaram nela não foi conferido agora.")
                      .arg(emUso);
    linhas << agrupados(pastas, saida, desfechoCompleto,
                        [](const PastaRecuperada&) { return true; });
    if (linhas.isEmpty())
        return QString();
    return QStringLiteral("Pasta de saída %1:\r").arg(saida) + linhas.join(QLatin1Char('\r'));
}

QString RecuperacaoPastaSaida::recusa() const
{
    QStringList partes;
    if (!erro.isEmpty())
        partes << QStringLiteral(
            "Nenhuma nova geração é feita nesta pasta enquanto não se puder conferir o que "
            "gerações anteriores interrompidas deixaram nela: os arquivos não foram gerados. Para "
            "gerar os arquivos agora, escolha outra pasta de saída.");
    std::vector<PastaRecuperada> pendentes;
    for (const PastaRecuperada& p : pastas)
        if (p.impede())
            pendentes.push_back(p);
    if (pendentes.empty())
        return partes.join(QLatin1Char(' '));
    const bool varias = pendentes.size() > 1;
    QStringList nomes;
    for (const PastaRecuperada& p : pendentes)
        nomes << saida + QLatin1Char('/') + nomeDe(p);
    partes << (varias ? QStringLiteral("Nenhuma nova geração é feita nesta pasta enquanto as "
                                       "pastas provisórias %1 não forem recuperadas: os arquivos "
                                       "não foram gerados.")
                      : QStringLiteral("Nenhuma nova geração é feita nesta pasta enquanto a pasta "
                                       "provisória %1 não for recuperada: os arquivos não foram "
                                       "gerados."))
                  .arg(nomes.join(QStringLiteral(", ")));
    QStringList saidas{QStringLiteral("escolha outra pasta de saída")};
    bool renomeaveis = true;
    // A folder renamed to be removed is no run's under the other prefix either.
    const auto entreAspas = [](const QByteArray& prefixo) {
        return QLatin1Char('"') + QString::fromLatin1(prefixo) + QLatin1Char('"');
    };
    QString prefixos = entreAspas(nomes_pasta_saida::kPrefixoOculta);
    for (const PastaRecuperada& p : pendentes)
        if (p.nome.startsWith(nomes_pasta_saida::kPrefixoDescarte))
            prefixos = entreAspas(nomes_pasta_saida::kPrefixoOculta) + QStringLiteral(" nem com ") +
                       entreAspas(nomes_pasta_saida::kPrefixoDescarte);
    for (const PastaRecuperada& p : pendentes) {
        const QString caminho = saida + QLatin1Char('/') + nomeDe(p);
        if (p.desfecho == Desfecho::Falhou)
            partes << QStringLiteral("A pasta provisória %1 %2 Ela foi mantida porque %3; confira "
                                     "o que ela guarda antes de retirá-la desta pasta.")
                          .arg(caminho, conteudoDa(p.etapa), p.erro);
        else
            partes << QStringLiteral("A pasta provisória %1, do usuário %2, %3 A próxima geração "
                                     "ou abertura do programa dele nesta pasta tenta recuperá-la.")
                          .arg(caminho, p.dono, conteudoDa(p.etapa));
        renomeaveis = renomeaveis && p.renomeavel;
    }
    if (renomeaveis)
        saidas << (varias ? QStringLiteral("ou, depois de conferir o conteúdo das pastas "
                                           "provisórias, renomeie-as aqui mesmo, com nomes que "
                                           "não comecem com %1")
                          : QStringLiteral("ou, depois de conferir o conteúdo da pasta "
                                           "provisória, renomeie-a aqui mesmo, com um nome que "
                                           "não comece com %1"))
                      .arg(prefixos);
    else
        saidas << QStringLiteral("ou peça a quem pode mudar esta pasta de saída que as confira e "
                                 "retire");
    partes
        << QStringLiteral("Para gerar os arquivos agora, %1.").arg(saidas.join(QLatin1Char(' ')));
    return partes.join(QLatin1Char(' '));
}
