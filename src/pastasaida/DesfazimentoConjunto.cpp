/*
 * Runs the undo as a chain of steps, each wrapped by etapa so that a failure leaves as
 * DesfazimentoFalhou, tagged with the step that stopped. The proof and the journal come before the
 * first move, and the sync and the look at "anteriores" after the last. The caller reads from the
 * tag how far the files got.
 */
#include "pastasaida/DesfazimentoConjunto.h"

#include "pastasaida/NomesPastaSaida.h"

#include <cerrno>

namespace pasta_saida {

void desfazConjunto(const TrocasConjunto& trocas, std::vector<EstadoArquivo>& estados,
                    const PastaAberta& oculta, const std::function<void()>& gravaDiario)
{
    using Etapa = DesfazimentoFalhou::Etapa;
    const auto etapa = [](Etapa qual, const auto& passo) {
        try {
            passo();
        } catch (const ErroPastaSaida& e) {
            throw DesfazimentoFalhou(e, qual);
        }
    };
    etapa(Etapa::Prova, [&] {
        trocas.prova(estados, EstadoArquivo::Esperando);
        if (gravaDiario && !oculta.gravavel())
            throw ErroPastaSaida(
                QStringLiteral("este usuário não pode gravar na pasta %1").arg(oculta.path()),
                ErroPastaSaida::Causa::Sistema, EACCES, oculta.path());
    });
    if (gravaDiario)
        etapa(Etapa::Diario, gravaDiario);
    etapa(Etapa::Volta, [&] { trocas.leva(estados, EstadoArquivo::Esperando); });
    etapa(Etapa::Disco, [&] { trocas.sincroniza(); });
    QStringList ficaram;
    etapa(Etapa::Conferencia, [&] { ficaram = trocas.anterioresAParte(); });
    // Thrown outside etapa, which would catch it as a plain ErroPastaSaida and wrap it again,
    // losing the list of names.
    if (!ficaram.isEmpty()) {
        const QString aParte = oculta.caminho(nomes::kAnteriores);
        throw DesfazimentoFalhou(
            ErroPastaSaida(
                QStringLiteral("os arquivos anteriores de %1 não voltaram ao seu lugar e "
                               "continuam em %2")
                    .arg(ficaram.join(QStringLiteral(", ")), aParte),
                ErroPastaSaida::Causa::Inesperado, 0, aParte),
            Etapa::Ficaram, ficaram);
    }
}

} // namespace pasta_saida
