#include "vizid/DescartePasta.h"

#include "vizid/NomesPastaSaida.h"

#include <cerrno>

namespace {

// What stops a removal for good: a disk mounted inside, a file system that keeps it, an item
// this user may not remove.
bool paraSempre(int erro)
{
    return erro == EBUSY || erro == EXDEV || erro == EPERM || erro == EACCES || erro == EROFS;
}

ErroPasta trocada(const PastaAberta& saida, const QByteArray& nome)
{
    return ErroPasta(
        QStringLiteral("%1 foi trocada antes de ser removida").arg(saida.caminho(nome)), ESTALE);
}

} // namespace

Descarte descartaPasta(const PastaAberta& saida, const PastaAberta& oculta, const QByteArray& nome,
                       bool jaDescartada)
{
    Descarte d;
    QByteArray atual = nome;
    try {
        const Identidade identidade = oculta.estado().identidade;
        for (int tentativa = 0; !jaDescartada; ++tentativa) {
            const QByteArray novo =
                nomes_pasta_saida::nomeNovo(nomes_pasta_saida::kPrefixoDescarte);
            // Another user of a group folder may have put a folder of theirs at the name: it is
            // never renamed, and one that took the name between the look and the rename goes
            // back.
            if (saida.item(atual).identidade != identidade)
                throw trocada(saida, atual);
            try {
                saida.renomeia(atual, saida, novo, true);
            } catch (const ErroPasta& e) {
                if (e.erro() != EEXIST || tentativa >= 100)
                    throw;
                continue;
            }
            if (saida.item(novo).identidade != identidade) {
                saida.renomeia(novo, saida, atual, true);
                throw trocada(saida, atual);
            }
            atual = novo;
            saida.sincroniza();
            break;
        }
        if (saida.item(atual).identidade != identidade)
            throw trocada(saida, atual);
        saida.removePasta(atual);
        saida.sincroniza();
        d.removida = true;
    } catch (const ErroPasta& e) {
        d.erro = e.message();
        d.removivel = !paraSempre(e.erro());
    } catch (const ArquivoVIZIDError& e) {
        d.erro = e.message();
    }
    return d;
}
