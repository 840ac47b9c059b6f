// What the recovery of an output folder found, as the module tells it (from what it found alone:
// no disk is looked at here).

#include "pastasaida/PastaSaida.h"

#include "pastasaida/NomesPastaSaida.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace pasta_saida {

namespace {

using Desfecho = PastaRecuperada::Desfecho;
using Etapa = PastaRecuperada::Etapa;

// What a cause kept in a record tells; empty when there is none.
QString textoDe(const std::optional<ErroPastaSaida>& erro)
{
    return erro ? erro->message() : QString();
}

// A recovery stopped, nothing moved, by a failure of the system a later look may not meet.
bool aConferir(const PastaRecuperada& p)
{
    return p.erro && p.erro->passageiro() && p.movidos.isEmpty();
}

QString nomeDe(const PastaRecuperada& p)
{
    return QFile::decodeName(p.nome);
}

// "1 arquivo", "3 arquivos" (with its article: "o 1 arquivo", "os 3 arquivos").
QString arquivos(int n)
{
    return umOuVarios(n, QStringLiteral("o %1 arquivo"), QStringLiteral("os %1 arquivos")).arg(n);
}

// What a hidden folder that may still move files holds, from where its run stopped and whether
// it has a folder "anteriores".
QString conteudoDa(const PastaRecuperada& p)
{
    const QString anteriores = QString::fromLatin1(nomes::kAnteriores);
    // Renamed to be removed once its run had nothing left to move.
    if (p.nome.startsWith(nomes::kPrefixoDescarte))
        return QStringLiteral("foi renomeada para ser removida depois que a sua geração terminou: "
                              "nada do que ela guarda volta para esta pasta de saída.");
    switch (p.etapa) {
    case Etapa::Substituindo:
        if (!p.comAnteriores)
            return QStringLiteral("guarda uma substituição que não terminou: arquivos novos que "
                                  "não tomaram o seu lugar (nenhum arquivo anterior foi posto à "
                                  "parte nela).");
        return QStringLiteral("guarda uma substituição que não terminou: arquivos novos que não "
                              "tomaram o seu lugar e, em \"%1\", os que eles substituíram.")
            .arg(anteriores);
    case Etapa::Desfazendo:
        if (!p.comAnteriores)
            return QStringLiteral("guarda uma substituição que estava sendo desfeita: os arquivos "
                                  "novos que já foram retirados do seu lugar (nenhum arquivo "
                                  "anterior está nela).");
        return QStringLiteral("guarda uma substituição que estava sendo desfeita: os arquivos "
                              "novos que já foram retirados do seu lugar e, em \"%1\", os "
                              "arquivos anteriores que ainda não voltaram ao seu lugar.")
            .arg(anteriores);
    case Etapa::Gravando:
    case Etapa::Desconhecida:
        break;
    }
    return QStringLiteral("não pôde ser conferida: ela pode guardar arquivos novos e, em \"%1\", "
                          "arquivos anteriores desta pasta de saída.")
        .arg(anteriores);
}

// Why a hidden folder with nothing left to move stays, and who may remove it: what follows its
// name. By hand only where no later run can remove it; a permission is the user's to mend, and a
// later run then removes it.
QString naoRemovida(const QString& erro, bool removivel, const QString& semPermissao)
{
    QString texto =
        QStringLiteral("não pôde ser removida (%1). Ela não muda mais os arquivos desta "
                       "pasta")
            .arg(erro);
    if (!removivel)
        return texto + QStringLiteral(" e precisa ser removida à mão, depois de desfeito o que a "
                                      "impede.");
    if (!semPermissao.isEmpty())
        return texto + QStringLiteral(": este usuário não pode mudar a pasta %1 (falta-lhe a "
                                      "permissão de gravar nela, ou um atributo a protege); "
                                      "corrigido isso, a próxima geração ou abertura do programa "
                                      "nesta pasta a remove.")
                           .arg(semPermissao);
    return texto + QStringLiteral(": a próxima geração ou abertura do programa nesta pasta "
                                  "tenta removê-la de novo.");
}

// A folder removed whose removal the output folder's sync may not have kept: what follows
// "removida".
QString naoGravada(const QString& erro)
{
    return QStringLiteral(", mas a pasta de saída não pôde ser gravada no disco depois disso (%1): "
                          "se uma queda de energia a trouxer de volta, a próxima geração ou "
                          "abertura do programa nesta pasta a remove.")
        .arg(erro);
}

// The items no record accounts for and the folder, one a file manager shows, that keeps them, as
// the text names it (by its name where the output folder was named before it).
QString textoGuardada(const QString& pasta, const QStringList& itens, const QString& nomeDaPasta)
{
    QStringList nomes;
    for (const QString& item : itens)
        nomes << (item.startsWith(pasta + QLatin1Char('/')) ? item.mid(pasta.size() + 1) : item);
    return umOuVarios(nomes.size(),
                      QStringLiteral("O item %2, que nenhuma geração põe numa pasta provisória, "
                                     "ficou na pasta %1: confira-o"),
                      QStringLiteral("Os itens %2, que nenhuma geração põe numa pasta provisória, "
                                     "ficaram na pasta %1: confira-os"))
               .arg(nomeDaPasta, nomes.join(QStringLiteral(", "))) +
           QStringLiteral(
               " e retire essa pasta quando quiser. Nenhuma geração é impedida por ela.");
}

QString permanece(const PastaRecuperada& p)
{
    if (!p.guardada.isEmpty())
        return QStringLiteral(". ") +
               textoGuardada(p.guardada, p.guardados, QFileInfo(p.guardada).fileName());
    return QStringLiteral(", mas a pasta provisória ") +
           naoRemovida(textoDe(p.erro), p.removivel, p.semPermissao);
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
        // Nothing tells a run killed then from one whose removal of the folder failed.
        if (p.movidos.isEmpty())
            return QStringLiteral("uma geração anterior nesta pasta pôs no lugar todos os seus "
                                  "arquivos, mas não removeu a sua pasta provisória (foi "
                                  "interrompida, ou não pôde removê-la): a substituição estava "
                                  "concluída, a pasta tem %1 dessa geração")
                .arg(arquivos(p.arquivos));
        return QStringLiteral("uma geração anterior nesta pasta não terminou a substituição dos "
                              "arquivos (foi interrompida, ou falhou sem poder desfazê-la): a "
                              "substituição foi concluída, a pasta tem %1 dessa geração")
            .arg(arquivos(p.arquivos));
    case Desfecho::Restaurada:
        // Nor one killed after its undo from one that failed to put it on disk or to remove
        // the folder.
        if (p.movidos.isEmpty())
            return QStringLiteral("uma geração anterior nesta pasta desfez a substituição dos "
                                  "arquivos, mas não removeu a sua pasta provisória (foi "
                                  "interrompida, ou terminou com um erro): os arquivos anteriores "
                                  "já estavam restaurados");
        return QStringLiteral("uma geração anterior nesta pasta não terminou a substituição dos "
                              "arquivos (foi interrompida, ou falhou sem poder desfazê-la): os "
                              "arquivos anteriores foram restaurados");
    case Desfecho::Sobra:
        return QStringLiteral("restos de uma geração anterior já concluída ou desfeita, que não "
                              "guardam nenhum arquivo desta pasta");
    case Desfecho::Falhou:
        if (aConferir(p))
            return QStringLiteral("não pôde ser conferida agora (%1): ela foi mantida como está, e "
                                  "a próxima geração ou abertura do programa nesta pasta tenta "
                                  "recuperá-la de novo.")
                .arg(textoDe(p.erro));
        if (p.movidos.isEmpty())
            return QStringLiteral("não pôde ser recuperada: %1. Ela foi mantida como estava, e "
                                  "nada foi movido.")
                .arg(textoDe(p.erro));
        return QStringLiteral("não pôde ser recuperada: %1. Ela foi mantida; antes de parar, a "
                              "recuperação moveu %2.")
            .arg(textoDe(p.erro), p.movidos.join(QStringLiteral(", ")));
    case Desfecho::Alheia:
        if (p.pendente)
            return QStringLiteral("é do usuário %1 e %2 Ela não foi mudada: só o seu dono pode "
                                  "recuperá-la.")
                .arg(p.dono, conteudoDa(p));
        return QStringLiteral("é do usuário %1 e não guarda nenhuma substituição a completar "
                              "ou desfazer: fica para o seu dono, e nenhuma geração é impedida "
                              "por ela.")
            .arg(p.dono);
    case Desfecho::EmUso:
        // No lock names the holder: nothing is known of it but that it holds the folder.
        return QStringLiteral("está reservada por outro processo, que não pôde ser identificado: "
                              "ela não foi recuperada agora, e nenhuma geração é feita nesta "
                              "pasta enquanto ele a reservar.");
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
        if (!p.removida)
            texto += permanece(p);
        else if (p.erro)
            texto += QStringLiteral(", e a pasta provisória foi removida") +
                     naoGravada(p.erro->message());
        else
            texto += QStringLiteral(", e a pasta provisória foi removida.");
        break;
    default:
        break;
    }
    return texto;
}

// "A pasta provisória oculta X" or "As N pastas provisórias ocultas X, Y"; items that are no
// folder, "O item X" or "Os N itens X, Y". By name: the output folder is named before them.
QString quais(const QStringList& nomes, bool pastas)
{
    if (nomes.size() == 1)
        return (pastas ? QStringLiteral("A pasta provisória oculta %1")
                       : QStringLiteral("O item oculto %1"))
            .arg(nomes[0]);
    return (pastas ? QStringLiteral("As %1 pastas provisórias ocultas %2")
                   : QStringLiteral("Os %1 itens ocultos %2"))
        .arg(nomes.size())
        .arg(nomes.join(QStringLiteral(", ")));
}

// The findings grouped by their text, in the order they first came.
QStringList agrupados(const std::vector<PastaRecuperada>& pastas,
                      QString (*texto)(const PastaRecuperada&))
{
    struct Grupo
    {
        QString texto;
        QStringList nomes;
        bool pastas;
    };
    std::vector<Grupo> grupos;
    for (const PastaRecuperada& p : pastas) {
        const QString t = texto(p);
        auto grupo = std::find_if(grupos.begin(), grupos.end(),
                                  [&](const Grupo& g) { return g.texto == t; });
        if (grupo == grupos.end())
            grupos.push_back({t, {nomeDe(p)}, p.desfecho != Desfecho::NaoPasta});
        else
            grupo->nomes << nomeDe(p);
    }
    QStringList linhas;
    for (const auto& [t, nomes, pastas] : grupos)
        linhas << quais(nomes, pastas) + QStringLiteral(": ") + t;
    return linhas;
}

} // namespace

QString RemocaoPasta::texto() const
{
    if (removida)
        return erro ? QStringLiteral("A pasta provisória oculta %1 foi removida").arg(pasta) +
                          naoGravada(erro->message())
                    : QString();
    if (!guardada.isEmpty())
        return textoGuardada(guardada, guardados, guardada);
    return QStringLiteral("A pasta provisória oculta %1 ").arg(pasta) +
           naoRemovida(textoDe(erro), removivel, semPermissao);
}

QString RecuperacaoPastaSaida::mensagem() const
{
    QStringList linhas;
    if (erro)
        linhas << QStringLiteral("Não foi possível conferir o que gerações anteriores "
                                 "interrompidas deixaram nesta pasta: %1.")
                      .arg(erro->message());
    if (!emUso.isEmpty())
        linhas << QStringLiteral("A pasta está em uso (%1): o que gerações anteriores "
                                 "interrompidas deixaram nela não foi conferido agora.")
                      .arg(emUso);
    // What was moved, by its place in the output folder, named once above.
    std::vector<PastaRecuperada> vistas = pastas;
    for (PastaRecuperada& p : vistas)
        p.movidos.replaceInStrings(saida + QLatin1Char('/'), QString());
    linhas << agrupados(vistas, desfechoCompleto);
    if (linhas.isEmpty())
        return QString();
    return emLinhas(QStringList{QStringLiteral("Pasta de saída %1:").arg(saida)} + linhas);
}

QString RecuperacaoPastaSaida::recusa() const
{
    QStringList partes;
    if (erro)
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
    // The output folder named once, each hidden folder once by its name in it: one folder is
    // then "Ela", several each by its name.
    partes << (varias ? QStringLiteral("Os arquivos não foram gerados: a pasta de saída %1 guarda "
                                       "pastas provisórias ocultas que ainda não foram "
                                       "recuperadas.")
                            .arg(saida)
                      : QStringLiteral("Os arquivos não foram gerados: a pasta de saída %1 guarda "
                                       "a pasta provisória oculta %2, que ainda não foi "
                                       "recuperada.")
                            .arg(saida, nomeDe(pendentes[0])));
    bool renomeaveis = true;
    // A folder renamed to be removed is no run's under the other prefix either.
    const auto entreAspas = [](const QByteArray& prefixo) {
        return QLatin1Char('"') + QString::fromLatin1(prefixo) + QLatin1Char('"');
    };
    QString prefixos = entreAspas(nomes::kPrefixoOculta);
    for (const PastaRecuperada& p : pendentes)
        if (p.nome.startsWith(nomes::kPrefixoDescarte))
            prefixos = entreAspas(nomes::kPrefixoOculta) + QStringLiteral(" nem com ") +
                       entreAspas(nomes::kPrefixoDescarte);
    for (const PastaRecuperada& p : pendentes) {
        const QString qual =
            varias ? QStringLiteral("A pasta %1").arg(nomeDe(p)) : QStringLiteral("Ela");
        if (p.desfecho == Desfecho::Falhou && aConferir(p))
            partes << QStringLiteral("%1 não pôde ser conferida agora (%2): a próxima geração ou "
                                     "abertura do programa nesta pasta tenta recuperá-la de novo.")
                          .arg(qual, textoDe(p.erro));
        else if (p.desfecho == Desfecho::Falhou)
            partes << QStringLiteral("%1 %2 Foi mantida porque %3.")
                          .arg(qual, conteudoDa(p), textoDe(p.erro));
        else
            partes << QStringLiteral("%1 é do usuário %2 e %3 Só o seu dono pode recuperá-la.")
                          .arg(qual, p.dono, conteudoDa(p));
        renomeaveis = renomeaveis && p.renomeavel;
    }
    const QString saidas =
        !renomeaveis
            ? QStringLiteral("ou peça a quem pode mudar esta pasta de saída que as confira "
                             "e retire")
        : varias ? QStringLiteral("ou confira-as e renomeie-as aqui mesmo com nomes que não "
                                  "comecem com %1")
                       .arg(prefixos)
                 : QStringLiteral("ou confira-a e renomeie-a aqui mesmo com um nome que não "
                                  "comece com %1")
                       .arg(prefixos);
    partes << QStringLiteral("Para gerar os arquivos agora, escolha outra pasta de saída %1.")
                  .arg(saidas);
    return partes.join(QLatin1Char(' '));
}

QString RecuperacaoPastaSaida::recusaPorReserva() const
{
    QStringList nomes;
    for (const PastaRecuperada& p : pastas)
        if (p.desfecho == Desfecho::EmUso)
            nomes << nomeDe(p);
    // Named once, by the name the user looks for in the output folder, where it is hidden.
    return umOuVarios(nomes.size(),
                      QStringLiteral("A pasta de saída %1 está em uso: a pasta provisória oculta "
                                     "%2, nela, está reservada por outro processo, que não pôde "
                                     "ser identificado, e não pode ser recuperada enquanto ele a "
                                     "reservar. Os arquivos não foram gerados; gere-os de novo "
                                     "quando esse processo tiver terminado, ou escolha outra pasta "
                                     "de saída."),
                      QStringLiteral("A pasta de saída %1 está em uso: as pastas provisórias "
                                     "ocultas %2, nela, estão reservadas por outros processos, que "
                                     "não puderam ser identificados, e não podem ser recuperadas "
                                     "enquanto eles as reservarem. Os arquivos não foram gerados; "
                                     "gere-os de novo quando esses processos tiverem terminado, ou "
                                     "escolha outra pasta de saída."))
        .arg(saida, nomes.join(QStringLiteral(", ")));
}

} // namespace pasta_saida
