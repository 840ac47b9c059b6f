#include "verification/FontesEstados.h"

// The resource-source tables of the Amazonas court, one list for 2025 and every later exercise.
// Two probes in the work dataset guard the pairs of blocks: group 804 the use identifiers and
// groups, code 3130 the codes and the detail.

namespace carga {

namespace {

Bloco recarga(Escritor escritor, const char* tabela, const char* sentinela = "")
{
    return Bloco{.escritor = escritor,
                 .recarga = QStringLiteral("SELECT * FROM %1 ").arg(QLatin1String(tabela)),
                 .indice = QLatin1String(tabela),
                 .sentinela = QLatin1String(sentinela)};
}

} // namespace

void secaoAM(Carga& c)
{
    if (c.exercicio() < 2025)
        return;
    const Listas& l = listas(QStringLiteral("fontes_am"));
    FechaAoSair fecha(c);

    // A block runs only when the one before it under the same probe was stored, so that a
    // refused block leaves the probe's code for the next load.
    if (!c.encontra(QStringLiteral("select fongrupo from fongrupo where fongrupo = '804' ")))
        c.bloco(recarga(Escritor::FonIduso, "FONINDUSO"), l["2025+.FONINDUSO"]) &&
            c.bloco(recarga(Escritor::FonGrupo, "FONGRUPO", "804"), l["2025+.FONGRUPO"]);
    // Code 3130 comes before the detail: the detail waits until the codes were stored, and a
    // refused detail runs with the codes again on the next load.
    if (!c.encontra(QStringLiteral("select foncodigo from foncodigo where foncodigo = '3130' ")))
        c.bloco(recarga(Escritor::FonRo, "FONRO"), l["2025+.FONRO"]) &&
            c.bloco(recarga(Escritor::FonCodigo, "FONCODIGO", "3130"), l["2025+.FONCODIGO"]);
}

} // namespace carga
