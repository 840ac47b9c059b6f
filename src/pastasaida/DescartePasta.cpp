#include "pastasaida/DescartePasta.h"

#include "pastasaida/NomesPastaSaida.h"

#include <cerrno>

namespace {

using Causa = ErroPastaSaida::Causa;

// Only while the name holds the run's own folder: another user of a group folder may have put a
// folder of theirs there.
void confereQueE(const PastaAberta& saida, const QByteArray& nome, const Identidade& identidade)
{
    if (saida.item(nome).identidade != identidade)
        throw ErroPastaSaida(
            QStringLiteral("%1 foi trocada antes de ser removida").arg(saida.caminho(nome)),
            Causa::Trocado, 0, saida.caminho(nome));
}

} // namespace

bool impedeParaSempre(const ErroPastaSaida& e)
{
    switch (e.causa()) {
    case Causa::OutroDisco:
    case Causa::Alheio:
        return true;
    case Causa::Sistema:
        return e.erro() == EBUSY || e.erro() == EXDEV || e.erro() == EPERM || e.erro() == EACCES ||
               e.erro() == EROFS;
    case Causa::Trocado:
    case Causa::Inesperado:
    case Causa::EmUso:
    case Causa::Uso:
    case Causa::Pendente:
        break;
    }
    return false;
}

void descartaPasta(const PastaAberta& saida, const PastaAberta& oculta, const QByteArray& nome,
                   bool jaDescartada)
{
    QByteArray atual = nome;
    const Identidade identidade = oculta.estado().identidade;
    for (int tentativa = 0; !jaDescartada; ++tentativa) {
        const QByteArray novo = nomes_pasta_saida::nomeNovo(nomes_pasta_saida::kPrefixoDescarte);
        confereQueE(saida, atual, identidade);
        try {
            saida.renomeia(atual, saida, novo, true);
        } catch (const ErroPastaSaida& e) {
            if (e.erro() != EEXIST || tentativa >= 100)
                throw;
            continue;
        }
        // One that took the name between the look and the rename goes back.
        if (saida.item(novo).identidade != identidade) {
            saida.renomeia(novo, saida, atual, true);
            confereQueE(saida, atual, identidade);
        }
        atual = novo;
        saida.sincroniza();
        break;
    }
    confereQueE(saida, atual, identidade);
    saida.removePasta(atual);
    saida.sincroniza();
}
