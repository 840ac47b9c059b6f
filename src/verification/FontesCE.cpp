#include "verification/FontesEstados.h"

// The tables of the Ceará state court: up to 2021 the identifier of use, the application groups
// and the ten-digit details; from 2022 the details and the source groups of the national
// classification. Exactly one year branch runs; 2020, 2021 and every exercise before 2019 take
// the branch of 2021.

namespace carga {

namespace {

// Written only when the probe finds no row; then the rows go into the probe's empty result,
// or into the whole table when a reload is given. The sentinel (empty when the probe looks for
// a code the list lacks) is written last.
void de2019(Carga& c, const Listas& l)
{
    c.bloco(recarga(Escritor::FonIduso, "SELECT * FROM FONINDUSO ", "FONINDUSO"),
            l["2019.FONINDUSO"]);
    // Group 116 is none of the list's groups: the groups are written again on every load of a
    // database without it, each row updated in place.
    c.bloco(sondado(Escritor::Vinculo, "SELECT * FROM VINGRUPO WHERE VINGRUPO = '116'", {},
                    "VINGRUPO", ""),
            l["2019.VINGRUPO"]);
    // Likewise the pair 116/040: the four codes are updated in place on every load.
    c.bloco(sondado(Escritor::VinGrupoVinCodigo,
                    "SELECT * FROM VINCODIGO WHERE VINGRUPO = '116' AND VINCODIGO = '040' ",
                    "SELECT * FROM VINCODIGO ", "VINGRUPO;VINCODIGO", ""),
            l["2019.VINCODIGO"]);
    c.bloco(sondado(Escritor::FonRo, "SELECT * FROM FONRO WHERE FONRO = 1990000003 ", {}, "FONRO",
                    "1990000003"),
            l["2019.FONRO"]);
}

void ate2021(Carga& c, const Listas& l)
{
    c.bloco(recarga(Escritor::FonIduso, "SELECT * FROM FONINDUSO ", "FONINDUSO"),
            l["-2021.FONINDUSO"]);
    c.bloco(sondado(Escritor::Vinculo, "SELECT * FROM VINGRUPO WHERE VINGRUPO = '971'", {},
                    "VINGRUPO", "971"),
            l["-2021.VINGRUPO"]);
    c.bloco(sondado(Escritor::FonRo, "SELECT * FROM FONRO WHERE FONRO = 1971000000 ", {}, "FONRO",
                    "1971000000"),
            l["-2021.FONRO"]);
}

void de2022(Carga& c, const Listas& l)
{
    c.bloco(sondado(Escritor::FonRo, "SELECT * FROM FONRO WHERE FONRO = 1500000000 ", {}, "FONRO",
                    "1500000000"),
            l["2022.FONRO"]);
    c.bloco(sondado(Escritor::FonGrupo, "select * from fongrupo where fongrupo = '500' ",
                    "select * from fongrupo ", "", "500"),
            l["2022.FONGRUPO"]);
}

void desde2023(Carga& c, const Listas& l)
{
    c.bloco(sondado(Escritor::FonRo, "SELECT * FROM FONRO WHERE FONRO = 1502000000 ", {}, "FONRO",
                    "1502000000"),
            l["2023+.FONRO"]);
    c.bloco(sondado(Escritor::FonGrupo, "select * from fongrupo where fongrupo = '803' ",
                    "select * from fongrupo ", "", "803"),
            l["2023+.FONGRUPO"]);
}

} // namespace

void secaoCE(Carga& c)
{
    const Listas& l = listas(QStringLiteral("fontes_ce"));
    const int exercicio = c.exercicio();
    if (exercicio == 2019)
        de2019(c, l);
    else if (exercicio <= 2021)
        ate2021(c, l);
    else if (exercicio == 2022)
        de2022(c, l);
    else
        desde2023(c, l);
}

} // namespace carga
