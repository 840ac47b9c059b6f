/*
 * Swaps new files for old ones by renames between the hidden folder, its subfolder of old files
 * and the output folder. No progress is stored: estado works out where a file stands from the
 * identities found on disk, and the caller hands that state to avanca or recua, which make at most
 * one move per call. The old file leaves its name before the new one takes it, and the way back
 * runs in reverse. Every rename goes through move, which checks the identity before and after.
 * sincroniza then puts the folders' changes on disk.
 */
#include "vizid/TrocasConjunto.h"

#include "vizid/NomesPastaSaida.h"

#include <unistd.h>

#include <cerrno>

namespace {

using namespace nomes_pasta_saida;
using Tipo = PastaAberta::Tipo;
using Item = PastaAberta::Item;

// The item is the recorded file: the runs' files and the old ones they set aside are files or
// links, never folders.
bool e(const Item& item, const Identidade& identidade)
{
    return (item.tipo == Tipo::Arquivo || item.tipo == Tipo::Link) && item.identidade == identidade;
}

// An item of a hidden folder that another user than the folder's owns, or that others may
// change, is no run's. A link's own mode is open to all and says nothing (no one writes through
// it here); its owner does.
bool alheio(const Item& item, uid_t dono)
{
    // A missing item belongs to nobody and is not reported here, so callers test for presence
    // separately.
    if (item.tipo == Tipo::Link)
        return item.dono != dono;
    return item.tipo != Tipo::Nenhum && !item.soDe(dono);
}

} // namespace

QString descricaoDoItem(const Item& item)
{
    switch (item.tipo) {
    case Tipo::Nenhum:
        return QStringLiteral("nada");
    case Tipo::Arquivo:
        return QStringLiteral("um arquivo");
    case Tipo::Pasta:
        return QStringLiteral("uma pasta");
    case Tipo::Link:
        return QStringLiteral("um link simbólico");
    case Tipo::Outro:
        break;
    }
    return QStringLiteral("um item que não é arquivo nem pasta");
}

// Both folders are kept by reference and must outlive this object. The position of a file in the
// list also yields its names in the hidden folder and in the subfolder, so the order must stay the
// one those names were made with.
TrocasConjunto::TrocasConjunto(const PastaAberta& saida, const PastaAberta& oculta,
                               QList<DiarioPastaProvisoria::Arquivo> arquivos,
                               AposMovimento aposMovimento, uid_t dono)
    : saida_(saida), oculta_(oculta), arquivos_(std::move(arquivos)),
      aposMovimento_(std::move(aposMovimento)), dono_(dono)
{
}

// Opens the subfolder at the first need and keeps it open, so the checks below run once and the
// returned pointer stays good while this object lives. With cria false a missing subfolder gives
// null and nothing is made, which lets estado look without changing the disk.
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
    // The checks use the opened folder, not the item seen before, so they hold for the very folder
    // the moves will use. A rename cannot cross file systems, hence the device comparison.
    const Item estado = aberta.estado();
    // The old files set aside must stay on the hidden folder's disk, in a folder of this user.
    if (estado.identidade.dispositivo != oculta_.estado().identidade.dispositivo)
        throw ErroPasta(QStringLiteral("%1 está em outro disco").arg(aberta.path()), EXDEV);
    if (alheio(estado, dono_))
        throw ErroPasta(QStringLiteral("%1 é de outro usuário ou pode ser mudada por outros")
                            .arg(aberta.path()),
                        EPERM);
    anteriores_.emplace(std::move(aberta));
    return &*anteriores_;
}

// Looks at the three places a file can be and accepts only combinations the moves can leave. With
// an old file recorded, a new file waiting, a free name and the old one set aside give AParte; the
// same without the old one set aside gives no state, only a reason.
std::optional<EstadoArquivo> TrocasConjunto::estado(qsizetype i, QString& motivo) const
{
    const DiarioPastaProvisoria::Arquivo& a = arquivos_[i];
    const Item esperando = oculta_.item(nomeEsperando(i));
    const Item noNome = saida_.item(a.nome);
    const PastaAberta* aParte = anteriores(false);
    const Item anterior = aParte ? aParte->item(nomeAnterior(i)) : Item{};
    const auto ha = [&](const QString& onde, const Item& item, const QString& deveria) {
        motivo = QStringLiteral("em %1 há %2 que %3").arg(onde, descricaoDoItem(item), deveria);
        return std::nullopt;
    };
    if (esperando.tipo != Tipo::Nenhum && (!e(esperando, a.novo) || alheio(esperando, dono_)))
        return ha(oculta_.caminho(nomeEsperando(i)), esperando,
                  QStringLiteral("não é o arquivo novo desta geração"));
    // An item set aside when the journal records no old file is refused too.
    if (anterior.tipo != Tipo::Nenhum &&
        (!a.anterior || !e(anterior, *a.anterior) || alheio(anterior, dono_)))
        return ha(aParte->caminho(nomeAnterior(i)), anterior,
                  QStringLiteral("não é o arquivo anterior que a geração pôs à parte"));
    const bool novoEsperando = esperando.tipo != Tipo::Nenhum;
    const bool novoNoLugar = e(noNome, a.novo);
    const bool anteriorNoLugar = a.anterior && e(noNome, *a.anterior);
    const bool anteriorAParte = anterior.tipo != Tipo::Nenhum;
    if (novoEsperando && !novoNoLugar) {
        if (noNome.tipo == Tipo::Nenhum && !a.anterior)
            return EstadoArquivo::Esperando;
        // The old file must be in one place only: found both at its name and set aside, it matches
        // no state.
        if (anteriorNoLugar && !anteriorAParte)
            return EstadoArquivo::Esperando;
        if (noNome.tipo == Tipo::Nenhum && anteriorAParte)
            return EstadoArquivo::AParte;
        if (noNome.tipo == Tipo::Nenhum) {
            motivo = QStringLiteral("o arquivo anterior %1, que a geração pôs à parte, não está "
                                    "em lugar nenhum")
                         .arg(final(i));
            return std::nullopt;
        }
        return ha(final(i), noNome,
                  QStringLiteral("não é nem o arquivo anterior nem o novo desta geração"));
    }
    if (novoNoLugar && !novoEsperando) {
        // Without a recorded old file nothing needs to be set aside; with one, the new file in
        // place counts only while the old one can still be brought back.
        if (!a.anterior || anteriorAParte)
            return EstadoArquivo::NoLugar;
        motivo = QStringLiteral("o arquivo anterior %1, que a geração pôs à parte, não está em "
                                "\"%2\"")
                     .arg(final(i), QString::fromLatin1(kAnteriores));
        return std::nullopt;
    }
    motivo = QStringLiteral("o arquivo novo de %1 não está nem na pasta provisória nem no seu "
                            "lugar")
                 .arg(final(i));
    return std::nullopt;
}

void TrocasConjunto::move(const PastaAberta& de, const QByteArray& nomeDe, const PastaAberta& para,
                          const QByteArray& nomePara, const Identidade& esperado) const
{
    if (!e(de.item(nomeDe), esperado))
        throw ErroPasta(QStringLiteral("%1 não é mais o arquivo que a geração registrou")
                            .arg(de.caminho(nomeDe)),
                        ESTALE);
    // The identity was checked by name, and the name may change hands before the rename, so the
    // item is checked again where it arrived.
    de.renomeia(nomeDe, para, nomePara, true);
    // Someone may have put another item at the name between the look and the move: it goes
    // back, and the step fails.
    if (!e(para.item(nomePara), esperado)) {
        try {
            // Putting the item back is a best effort: its own failure is dropped so that the
            // caller gets the ESTALE error below.
            para.renomeia(nomePara, de, nomeDe, true);
        } catch (const ArquivoVIZIDError&) {
        }
        throw ErroPasta(
            QStringLiteral("%1 foi trocado durante a substituição").arg(de.caminho(nomeDe)),
            ESTALE);
    }
    // Runs only after a move whose result was confirmed.
    if (aposMovimento_)
        aposMovimento_();
}

// A file with an old version needs two calls to reach NoLugar, one without needs a single call. In
// NoLugar nothing moves.
EstadoArquivo TrocasConjunto::avanca(qsizetype i, EstadoArquivo atual) const
{
    const DiarioPastaProvisoria::Arquivo& a = arquivos_[i];
    switch (atual) {
    case EstadoArquivo::Esperando:
        if (a.anterior) {
            // This is the only call that may create the subfolder, so a set with no old files
            // never makes one.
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
        // Without an old file the name is now free and the way back is finished; otherwise the old
        // file still has to return in another call.
        return a.anterior ? EstadoArquivo::AParte : EstadoArquivo::Esperando;
    case EstadoArquivo::AParte: {
        const PastaAberta* aParte = anteriores(false);
        if (!aParte || !a.anterior)
            throw ErroPasta(QStringLiteral("a pasta \"%1\" não está mais na pasta provisória %2")
                                .arg(QString::fromLatin1(kAnteriores), oculta_.path()),
                            ENOENT);
        move(*aParte, nomeAnterior(i), saida_, a.nome, *a.anterior);
        return EstadoArquivo::Esperando;
    }
    case EstadoArquivo::Esperando:
        break;
    }
    return EstadoArquivo::Esperando;
}

// A rename changes the entries of two folders, so each folder that took part is synced. The
// subfolder counts only if this object has opened it.
void TrocasConjunto::sincroniza() const
{
    if (anteriores_)
        anteriores_->sincroniza();
    oculta_.sincroniza();
    saida_.sincroniza();
}
