#include "pastasaida/TrocasConjunto.h"

#include "pastasaida/NomesPastaSaida.h"
#include "pastasaida/TextosPastaSaida.h"

#include <unistd.h>

#include <cerrno>

namespace {

using namespace nomes_pasta_saida;
using Tipo = PastaAberta::Tipo;
using Item = PastaAberta::Item;

// The item is the recorded file, unchanged since: the runs' files and the old ones they set
// aside are files or links, never folders.
bool e(const Item& item, const Registro& registro)
{
    return (item.tipo == Tipo::Arquivo || item.tipo == Tipo::Link) && item.registro() == registro;
}

// An item of a hidden folder that is not the folder owner's alone is no run's.
bool alheio(const Item& item, uid_t dono)
{
    return item.tipo != Tipo::Nenhum && !item.soDe(dono);
}

using Causa = ErroPastaSaida::Causa;

} // namespace

TrocasConjunto::TrocasConjunto(const PastaAberta& saida, const PastaAberta& oculta,
                               QList<DiarioPastaProvisoria::Arquivo> arquivos, uid_t dono)
    : saida_(saida), oculta_(oculta), arquivos_(std::move(arquivos)), dono_(dono)
{
}

const PastaAberta* TrocasConjunto::anteriores(bool cria) const
{
    if (anteriores_)
        return &*anteriores_;
    const Item item = oculta_.item(kAnteriores);
    if (item.tipo == Tipo::Nenhum) {
        if (!cria)
            return nullptr;
        if (oculta_.criaPasta(kAnteriores))
            oculta_.sincroniza();
    }
    PastaAberta aberta = oculta_.abreDentro(kAnteriores);
    const Item estado = aberta.estado();
    // The old files set aside must stay on the hidden folder's disk, in a folder of this user.
    if (estado.identidade.dispositivo != oculta_.estado().identidade.dispositivo)
        throw ErroPastaSaida(QStringLiteral("%1 está em outro disco").arg(aberta.path()),
                             Causa::OutroDisco, 0, aberta.path());
    if (alheio(estado, dono_))
        throw ErroPastaSaida(QStringLiteral("%1 é de outro usuário ou pode ser mudada por outros")
                                 .arg(aberta.path()),
                             Causa::Alheio, 0, aberta.path());
    anteriores_.emplace(std::move(aberta));
    return &*anteriores_;
}

EstadoArquivo TrocasConjunto::estado(qsizetype i) const
{
    const DiarioPastaProvisoria::Arquivo& a = arquivos_[i];
    const Item esperando = oculta_.item(nomeEsperando(i));
    const Item noNome = saida_.item(a.nome);
    const PastaAberta* aParte = anteriores(false);
    const Item anterior = aParte ? aParte->item(nomeAnterior(i)) : Item{};
    const auto fora = [&](const QString& motivo) {
        return ErroPastaSaida(motivo, Causa::Inesperado, 0, final(i));
    };
    const auto ha = [&](const QString& onde, const Item& item, const QString& deveria) {
        return fora(QStringLiteral("em %1 há %2 que %3").arg(onde, descricaoDoItem(item), deveria));
    };
    if (esperando.tipo != Tipo::Nenhum && (!e(esperando, a.novo) || alheio(esperando, dono_)))
        throw ha(oculta_.caminho(nomeEsperando(i)), esperando,
                 QStringLiteral("não é o arquivo novo desta geração"));
    if (anterior.tipo != Tipo::Nenhum &&
        (!a.anterior || !e(anterior, *a.anterior) || alheio(anterior, dono_)))
        throw ha(aParte->caminho(nomeAnterior(i)), anterior,
                 QStringLiteral("não é o arquivo anterior que a geração pôs à parte"));
    const bool novoEsperando = esperando.tipo != Tipo::Nenhum;
    const bool novoNoLugar = e(noNome, a.novo);
    const bool anteriorNoLugar = a.anterior && e(noNome, *a.anterior);
    const bool anteriorAParte = anterior.tipo != Tipo::Nenhum;
    if (novoEsperando && !novoNoLugar) {
        if (noNome.tipo == Tipo::Nenhum && !a.anterior)
            return EstadoArquivo::Esperando;
        if (anteriorNoLugar && !anteriorAParte)
            return EstadoArquivo::Esperando;
        if (noNome.tipo == Tipo::Nenhum && anteriorAParte)
            return EstadoArquivo::AParte;
        if (noNome.tipo == Tipo::Nenhum) {
            throw fora(QStringLiteral("o arquivo anterior %1, que a geração pôs à parte, não está "
                                      "em lugar nenhum")
                           .arg(final(i)));
        }
        throw ha(final(i), noNome,
                 QStringLiteral("não é nem o arquivo anterior nem o novo desta geração"));
    }
    if (novoNoLugar && !novoEsperando) {
        if (!a.anterior || anteriorAParte)
            return EstadoArquivo::NoLugar;
        throw fora(QStringLiteral("o arquivo anterior %1, que a geração pôs à parte, não está em "
                                  "\"%2\"")
                       .arg(final(i), QString::fromLatin1(kAnteriores)));
    }
    // The run's file at its name, changed since the run recorded it (edited in place, or a new
    // file at its freed number): it is the user's now.
    if (!novoEsperando && noNome.identidade == a.novo.identidade)
        throw ha(final(i), noNome,
                 QStringLiteral("foi mudado depois que a geração o gravou: não é mais o arquivo "
                                "novo desta geração"));
    throw fora(QStringLiteral("o arquivo novo de %1 não está nem na pasta provisória nem no seu "
                              "lugar")
                   .arg(final(i)));
}

void TrocasConjunto::move(const PastaAberta& de, const QByteArray& nomeDe, const PastaAberta& para,
                          const QByteArray& nomePara, const Registro& esperado) const
{
    if (!e(de.item(nomeDe), esperado))
        throw ErroPastaSaida(QStringLiteral("%1 não é mais o arquivo que a geração registrou")
                                 .arg(de.caminho(nomeDe)),
                             Causa::Trocado, 0, de.caminho(nomeDe));
    de.renomeia(nomeDe, para, nomePara, true);
    // Someone may have put another item at the name between the look and the move: it goes
    // back, and the step fails.
    if (!e(para.item(nomePara), esperado)) {
        QString texto =
            QStringLiteral("%1 foi trocado durante a substituição").arg(de.caminho(nomeDe));
        try {
            para.renomeia(nomePara, de, nomeDe, true);
        } catch (const ErroPastaSaida& volta) {
            texto += QStringLiteral(", e o item que tomou o seu lugar ficou em %1 (%2)")
                         .arg(para.caminho(nomePara), volta.message());
        }
        throw ErroPastaSaida(texto, Causa::Trocado, 0, de.caminho(nomeDe));
    }
    saida_.observa(OperacaoPasta::Movido, para.caminho(nomePara));
}

std::vector<EstadoArquivo> TrocasConjunto::estados() const
{
    std::vector<EstadoArquivo> lista;
    for (qsizetype i = 0; i < tamanho(); ++i)
        lista.push_back(estado(i));
    return lista;
}

void TrocasConjunto::leva(std::vector<EstadoArquivo>& estados, EstadoArquivo fim) const
{
    const bool avante = fim == EstadoArquivo::NoLugar;
    for (qsizetype n = 0; n < tamanho(); ++n) {
        const qsizetype i = avante ? n : tamanho() - 1 - n;
        try {
            while (estados[static_cast<size_t>(i)] != fim)
                estados[static_cast<size_t>(i)] = avante
                                                      ? avanca(i, estados[static_cast<size_t>(i)])
                                                      : recua(i, estados[static_cast<size_t>(i)]);
        } catch (const ErroPastaSaida& e) {
            throw ErroPastaSaida(e.message(), e.causa(), e.erro(), final(i));
        }
    }
}

EstadoArquivo TrocasConjunto::avanca(qsizetype i, EstadoArquivo atual) const
{
    const DiarioPastaProvisoria::Arquivo& a = arquivos_[i];
    switch (atual) {
    case EstadoArquivo::Esperando:
        if (a.anterior) {
            move(saida_, a.nome, *anteriores(true), nomeAnterior(i), *a.anterior);
            return EstadoArquivo::AParte;
        }
        [[fallthrough]];
    case EstadoArquivo::AParte:
        move(oculta_, nomeEsperando(i), saida_, a.nome, a.novo);
        return EstadoArquivo::NoLugar;
    case EstadoArquivo::NoLugar:
        break;
    }
    return EstadoArquivo::NoLugar;
}

EstadoArquivo TrocasConjunto::recua(qsizetype i, EstadoArquivo atual) const
{
    const DiarioPastaProvisoria::Arquivo& a = arquivos_[i];
    switch (atual) {
    case EstadoArquivo::NoLugar:
        move(saida_, a.nome, oculta_, nomeEsperando(i), a.novo);
        return a.anterior ? EstadoArquivo::AParte : EstadoArquivo::Esperando;
    case EstadoArquivo::AParte: {
        const PastaAberta* aParte = anteriores(false);
        if (!aParte || !a.anterior)
            throw ErroPastaSaida(
                QStringLiteral("a pasta \"%1\" não está mais na pasta provisória %2")
                    .arg(QString::fromLatin1(kAnteriores), oculta_.path()),
                Causa::Trocado, 0, oculta_.caminho(kAnteriores));
        move(*aParte, nomeAnterior(i), saida_, a.nome, *a.anterior);
        return EstadoArquivo::Esperando;
    }
    case EstadoArquivo::Esperando:
        break;
    }
    return EstadoArquivo::Esperando;
}

void TrocasConjunto::sincroniza() const
{
    if (anteriores_)
        anteriores_->sincroniza();
    oculta_.sincroniza();
    saida_.sincroniza();
}
