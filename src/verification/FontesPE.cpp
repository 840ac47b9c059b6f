#include "verification/FontesEstados.h"

// The resource-source details of the SAGRES table of 2021, written only into an empty table
// (of any entity: the statements carry no entity filter).

namespace carga {

void secaoPE(Carga& c)
{
    if (c.exercicio() != 2021)
        return;
    // No index; the work dataset stays open on the table afterwards.
    c.bloco(Bloco{.escritor = Escritor::FonRo,
                  .sonda = Sonda::contagem(
                      QStringLiteral("SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO ")),
                  .recarga = QStringLiteral("SELECT * FROM FONRO"),
                  .leitura = kTodasAsEntidadesAberta},
            listas(QStringLiteral("fontes_pe"))[QStringLiteral("2021.FONRO")]);
}

} // namespace carga
