#include "verification/FontesEstados.h"

// The resource-source details of the Sergipe state court (SAGRES), eight-digit codes of the
// identifier of use, the source group and the detail: one list each for 2020-2021, 2022 and
// from 2023. The blocks take their statements as they stand, set no index and leave the work
// dataset open.

namespace carga {

void secaoSE(Carga& c)
{
    const Listas& l = listas(QStringLiteral("fontes_se"));
    const int exercicio = c.exercicio();
    if (exercicio >= 2023)
        // Once 16593220 exists the list counts as loaded.
        c.bloco(Bloco{.escritor = Escritor::FonRo,
                      .sonda = Sonda::linhas(
                          "select first 1 fonro from fonro where fonro = '16593220' "),
                      .recarga = "select * from fonro ",
                      .sentinela = "16593220",
                      .leitura = kTodasAsEntidadesAberta},
                l["2023+.FONRO"]);
    else if (exercicio == 2022)
        c.bloco(Bloco{.escritor = Escritor::FonRo,
                      .recarga = "select * from fonro",
                      .leitura = kTodasAsEntidadesAberta},
                l["2022.FONRO"]);
    else if (exercicio >= 2020)
        c.bloco(Bloco{.escritor = Escritor::FonRo,
                      .recarga = "select * from fonro",
                      .leitura = kTodasAsEntidadesAberta},
                l["2020-2021.FONRO"]);
}

} // namespace carga
