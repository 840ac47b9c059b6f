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
            try {
                saida.renomeia(atual, saida, novo, true);
                atual = novo;
                saida.sincroniza();
                break;
            } catch (const ErroPasta& e) {
                if (e.erro() != EEXIST || tentativa >= 100)
                    throw;
            }
        }
        if (saida.item(atual).identidade != identidade)
            throw ErroPasta(
                QStringLiteral("%1 foi trocada antes de ser removida").arg(saida.caminho(atual)),
                ESTALE);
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
