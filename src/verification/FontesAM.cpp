#include "verification/FontesEstados.h"

#include "data/TClientDataSet.h"

// The resource-source tables of the Amazonas court, one list for 2025 and every later exercise.
// Two probes in the work dataset guard the pairs of blocks: group 804 the use identifiers and
// groups, code 3130 the codes and the detail.

namespace carga {

namespace {

// Closes the work dataset and clears its index when the section ends, also after a failure.
struct FechaAoSair
{
    Carga& carga;
    ~FechaAoSair()
    {
        try {
            carga.fecha();
        } catch (const std::exception&) {
            // Closing a dataset only drops what it holds; nothing is left to undo.
        }
    }
};

Bloco recarga(Escritor escritor, const char* tabela, const char* sentinela = "")
{
    Bloco bloco;
    bloco.escritor = escritor;
    bloco.recarga = QStringLiteral("SELECT * FROM %1 ").arg(QLatin1String(tabela));
    bloco.indice = QLatin1String(tabela);
    bloco.sentinela = QLatin1String(sentinela);
    return bloco;
}

// True when the probe, opened in the work dataset with the entity filter, finds no row.
bool ausente(Carga& carga, const QString& sonda)
{
    carga.abre(sonda);
    return carga.trabalho().isEmpty();
}

} // namespace

void secaoAM(Carga& c)
{
    if (c.exercicio() < 2025)
        return;
    const Listas& l = listas(QStringLiteral("fontes_am"));
    FechaAoSair fecha{c};

    if (ausente(c, QStringLiteral("select fongrupo from fongrupo where fongrupo = '804' "))) {
        c.bloco(recarga(Escritor::FonIduso, "FONINDUSO"), l["2025+.FONINDUSO"]);
        c.bloco(recarga(Escritor::FonGrupo, "FONGRUPO", "804"), l["2025+.FONGRUPO"]);
    }
    c.fecha();
    if (ausente(c, QStringLiteral("select foncodigo from foncodigo where foncodigo = '3130' "))) {
        c.bloco(recarga(Escritor::FonCodigo, "FONCODIGO", "3130"), l["2025+.FONCODIGO"]);
        c.bloco(recarga(Escritor::FonRo, "FONRO"), l["2025+.FONRO"]);
    }
}

} // namespace carga
