#include "verification/FontesEstados.h"

// The resource-source details of the SAGRES table of 2021, written only into an empty table
// (of any entity: the statements carry no entity filter).

namespace carga {

void secaoPE(Carga& c)
{
    if (c.exercicio() != 2021)
        return;
    const Lista& detalhes = listas(QStringLiteral("fontes_pe"))[QStringLiteral("2021.FONRO")];
    // Any row marks the list as loaded, so a table that holds only part of the list, and
    // nothing else, is one whose load left rows out: it runs again.
    if (c.conta(QStringLiteral("SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO ")) != 0 &&
        !c.incompleta(Escritor::FonRo, detalhes, true))
        return;
    // No index; the work dataset stays open on the table afterwards.
    c.bloco(Bloco{.escritor = Escritor::FonRo,
                  .recarga = QStringLiteral("SELECT * FROM FONRO"),
                  .semFiltro = true,
                  .fechaAoFim = false},
            detalhes);
}

} // namespace carga
