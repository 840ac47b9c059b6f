#include "verification/FontesEstados.h"

// The resource-source details of the Alagoas state court from 2022: eight-digit codes of the
// identifier of use, the source group and the detail, rewritten on every load.

namespace carga {

void secaoAL(Carga& c)
{
    if (c.exercicio() < 2022)
        return;
    c.bloco(Bloco{.escritor = Escritor::FonRo,
                  .recarga = QStringLiteral("select * from fonro"),
                  .leitura = kTodasAsEntidades},
            listas(QStringLiteral("fontes_al"))["2022+.FONRO"]);
}

} // namespace carga
