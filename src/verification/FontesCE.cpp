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
    c.bloco(kRecargaUsos, l["2019.FONINDUSO"]);
    // Group 116 is none of the list's groups: the groups are written again on every load of a
    // database without it, each row updated in place.
    c.bloco(Bloco{.escritor = Escritor::Vinculo,
                  .sonda = Sonda::linhas("SELECT * FROM VINGRUPO WHERE VINGRUPO = '116'"),
                  .indice = "VINGRUPO"},
            l["2019.VINGRUPO"]);
    // Likewise the pair 116/040: the four codes are updated in place on every load.
    c.bloco(Bloco{.escritor = Escritor::VinGrupoVinCodigo,
                  .sonda = Sonda::linhas(
                      "SELECT * FROM VINCODIGO WHERE VINGRUPO = '116' AND VINCODIGO = '040' "),
                  .recarga = "SELECT * FROM VINCODIGO ",
                  .indice = "VINGRUPO;VINCODIGO"},
            l["2019.VINCODIGO"]);
    c.bloco(Bloco{.escritor = Escritor::FonRo,
                  .sonda = Sonda::linhas("SELECT * FROM FONRO WHERE FONRO = 1990000003 "),
                  .indice = "FONRO",
                  .sentinela = "1990000003"},
            l["2019.FONRO"]);
}

void ate2021(Carga& c, const Listas& l)
{
    c.bloco(kRecargaUsos, l["-2021.FONINDUSO"]);
    c.bloco(Bloco{.escritor = Escritor::Vinculo,
                  .sonda = Sonda::linhas("SELECT * FROM VINGRUPO WHERE VINGRUPO = '971'"),
                  .indice = "VINGRUPO",
                  .sentinela = "971"},
            l["-2021.VINGRUPO"]);
    c.bloco(Bloco{.escritor = Escritor::FonRo,
                  .sonda = Sonda::linhas("SELECT * FROM FONRO WHERE FONRO = 1971000000 "),
                  .indice = "FONRO",
                  .sentinela = "1971000000"},
            l["-2021.FONRO"]);
}

void de2022(Carga& c, const Listas& l)
{
    c.bloco(Bloco{.escritor = Escritor::FonRo,
                  .sonda = Sonda::linhas("SELECT * FROM FONRO WHERE FONRO = 1500000000 "),
                  .indice = "FONRO",
                  .sentinela = "1500000000"},
            l["2022.FONRO"]);
    c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                  .sonda = Sonda::linhas("select * from fongrupo where fongrupo = '500' "),
                  .recarga = "select * from fongrupo ",
                  .sentinela = "500"},
            l["2022.FONGRUPO"]);
}

void desde2023(Carga& c, const Listas& l)
{
    c.bloco(Bloco{.escritor = Escritor::FonRo,
                  .sonda = Sonda::linhas("SELECT * FROM FONRO WHERE FONRO = 1502000000 "),
                  .indice = "FONRO",
                  .sentinela = "1502000000"},
            l["2023+.FONRO"]);
    c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                  .sonda = Sonda::linhas("select * from fongrupo where fongrupo = '803' "),
                  .recarga = "select * from fongrupo ",
                  .sentinela = "803"},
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
