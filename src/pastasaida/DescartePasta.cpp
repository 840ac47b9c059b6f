#include "pastasaida/DescartePasta.h"

#include "pastasaida/NomesPastaSaida.h"

#include <cerrno>

namespace pasta_saida {

namespace {

using Causa = ErroPastaSaida::Causa;

// New names tried for the folder before the removal gives up: each is taken only by chance.
constexpr int kTentativasDeNome = 100;

// Only while the name holds the run's own folder: another user of a group folder may have put a
// folder of theirs there.
void confereQueE(const PastaAberta& saida, const QByteArray& nome, const Identidade& identidade)
{
    if (saida.item(nome).identidade != identidade)
        throw ErroPastaSaida(
            QStringLiteral("%1 foi trocada antes de ser removida").arg(saida.caminho(nome)),
            Causa::Trocado, 0, saida.caminho(nome));
}

// What stops a removal until someone takes it away by hand (a disk mounted inside, or the folder
// in use as a mount point): a later run would fail the same way.
bool impedeParaSempre(const ErroPastaSaida& e)
{
    switch (e.causa()) {
    case Causa::OutroDisco:
        return true;
    case Causa::Sistema:
        // A mount point: the removal never takes a disk away.
        return e.erro() == EBUSY;
    case Causa::Alheio: // the removal checks no owner: a refused call is Sistema
    case Causa::Trocado:
    case Causa::Inesperado:
    case Causa::EmUso:
    case Causa::Uso:
    case Causa::Pendente:
        break;
    }
    return false;
}

// The folder this user may not change (a permission, or an attribute that protects it) that
// stopped the removal: once that is mended, a later run removes the folder. Empty for any other
// cause.
QString semPermissaoEm(const ErroPastaSaida& e)
{
    if (e.causa() != Causa::Sistema || e.path().isEmpty() ||
        (e.erro() != EACCES && e.erro() != EPERM && e.erro() != EROFS))
        return QString();
    // The folder whose names the refused call would have changed.
    const qsizetype barra = e.path().lastIndexOf(QLatin1Char('/'));
    return barra > 0 ? e.path().left(barra) : e.path();
}

// The removal, onde following the folder's name; throws while the folder stays.
void descarta(const PastaAberta& saida, const PastaAberta& oculta, const QByteArray& nome,
              bool jaDescartada, QByteArray& onde)
{
    QByteArray atual = nome;
    onde = atual;
    const Identidade identidade = oculta.estado().identidade;
    if (!jaDescartada) {
        // A name of its own, free when looked at: another item taking it between the look and
        // the rename fails the removal, which the next run then completes.
        QByteArray novo;
        for (int tentativa = 0; novo.isEmpty() && tentativa < kTentativasDeNome; ++tentativa) {
            novo = nomes::nomeNovo(nomes::kPrefixoDescarte);
            if (saida.tipo(novo) != PastaAberta::Tipo::Nenhum)
                novo.clear();
        }
        if (novo.isEmpty())
            throw ErroPastaSaida(QStringLiteral("os %1 nomes novos tentados para remover %2 já "
                                                "estavam tomados")
                                     .arg(kTentativasDeNome)
                                     .arg(saida.caminho(atual)),
                                 Causa::Inesperado, 0, saida.caminho(atual));
        confereQueE(saida, atual, identidade);
        saida.renomeia(atual, saida, novo, true);
        onde = novo;
        // One that took the name between the look and the rename goes back.
        if (saida.item(novo).identidade != identidade) {
            saida.renomeia(novo, saida, atual, true);
            onde = atual;
            confereQueE(saida, atual, identidade);
        }
        atual = novo;
        saida.sincroniza();
    }
    confereQueE(saida, atual, identidade);
    saida.removePasta(atual);
}

} // namespace

RemocaoPasta descartaPasta(const PastaAberta& saida, const PastaAberta& oculta,
                           const QByteArray& nome, bool jaDescartada, QByteArray* onde)
{
    RemocaoPasta remocao;
    QByteArray atual = nome;
    try {
        descarta(saida, oculta, nome, jaDescartada, atual);
        remocao.removida = true;
        // Gone: only its removal may not be on disk.
        saida.sincroniza();
    } catch (const ErroPastaSaida& e) {
        remocao.erro = e;
        if (!remocao.removida) {
            remocao.removivel = !impedeParaSempre(e);
            remocao.semPermissao = semPermissaoEm(e);
        }
    }
    remocao.pasta = saida.caminho(atual);
    if (onde)
        *onde = atual;
    return remocao;
}

} // namespace pasta_saida
