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
    if (!c.encontra(QStringLiteral("select fongrupo from fongrupo where fongrupo = '804' ")))
        c.sobSonda([&] {
            c.bloco(recarga(Escritor::FonIduso, "SELECT * FROM FONINDUSO ", "FONINDUSO"),
                    l["2025+.FONINDUSO"]);
            c.bloco(recarga(Escritor::FonGrupo, "SELECT * FROM FONGRUPO ", "FONGRUPO", "804"),
                    l["2025+.FONGRUPO"]);
        });
    if (!c.encontra(QStringLiteral("select foncodigo from foncodigo where foncodigo = '3130' ")))
        c.sobSonda([&] {
            c.bloco(recarga(Escritor::FonRo, "SELECT * FROM FONRO ", "FONRO"), l["2025+.FONRO"]);
            c.bloco(recarga(Escritor::FonCodigo, "SELECT * FROM FONCODIGO ", "FONCODIGO", "3130"),
                    l["2025+.FONCODIGO"]);
        });
}

} // namespace carga
