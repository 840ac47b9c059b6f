#include "verification/FontesEstados.h"

// The resource-source tables of the Amazonas court, one list for 2025 and every later exercise.
// Two probes in the work dataset guard the pairs of blocks: group 804 the use identifiers and
// groups, code 3130 the codes and the detail.

namespace carga {

void secaoAM(Carga& c)
{
    if (c.exercicio() < 2025)
        return;
    const Listas& l = listas(QStringLiteral("fontes_am"));
    FechaAoSair fecha(c);

    // The probe's code comes last, and only when no row before it failed, so that a refused
    // row leaves the probe empty for the next load.
    usosEGruposAte(c, QStringLiteral("select fongrupo from fongrupo where fongrupo = '804' "),
                   QStringLiteral("804"), l["2025+.FONINDUSO"], l["2025+.FONGRUPO"]);
    c.sobSonda(Sonda::linhasDaEntidade(
                   QStringLiteral("select foncodigo from foncodigo where foncodigo = '3130' ")),
               [&] {
                   c.bloco(kRecargaDetalhes, l["2025+.FONRO"]);
                   c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                                 .recarga = "SELECT * FROM FONCODIGO ",
                                 .indice = "FONCODIGO",
                                 .sentinela = "3130"},
                           l["2025+.FONCODIGO"]);
               });
}

} // namespace carga
