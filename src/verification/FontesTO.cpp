#include "verification/FontesEstados.h"

// The tables of the Tocantins state court: the identifier of use, the source groups, the codes
// and the detail 0 of the national classification, one list for 2022 and one from 2023 (two
// codes only from 2025). Every block is guarded by a probe for one of its codes; the
// statements are taken as they stand, without the entity filter.

namespace carga {

namespace {

// Written only when the probe finds no row: into the whole table when a reload is given, else
// into the probe's empty result. The sentinel is written last.
// Row 9 counts as loaded only with its own description, so a changed description is restored.
void identificadores(Carga& c, const Listas& l)
{
    c.bloco(Bloco{.escritor = Escritor::FonIduso,
                  .sonda = Sonda::linhas(
                      "select * from foninduso where foninduso = 9 and descricao = 'Recursos "
                      "Condicionados' "),
                  .recarga = "select * from foninduso",
                  .sentinela = "9",
                  .leitura = kTodasAsEntidades},
            l["2022+.FONINDUSO"]);
}

// The detail 0 is written only while the table has none; an existing row keeps its description.
void detalhe(Carga& c, const Listas& l)
{
    c.bloco(Bloco{.escritor = Escritor::FonRo,
                  .sonda = Sonda::linhas("select * from fonro where fonro = 0"),
                  .sentinela = "0",
                  .leitura = kTodasAsEntidades},
            l["2022+.FONRO"]);
}

void de2022(Carga& c, const Listas& l)
{
    identificadores(c, l);
    c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                  .sonda = Sonda::linhas("select * from fongrupo where fongrupo = '500' "),
                  .recarga = "select * from fongrupo",
                  .sentinela = "500",
                  .leitura = kTodasAsEntidades},
            l["2022.FONGRUPO"]);
    c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                  .sonda = Sonda::linhas("SELECT * FROM FONCODIGO WHERE FONCODIGO = '9020' "),
                  .recarga = "SELECT * FROM FONCODIGO",
                  .sentinela = "9020",
                  .leitura = kTodasAsEntidades},
            l["2022+.FONCODIGO"]);
    detalhe(c, l);
}

// Group 604 is not in the 2022 list, so a database loaded for 2022 receives this list once.
void desde2023(Carga& c, const Listas& l)
{
    identificadores(c, l);
    c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                  .sonda = Sonda::linhas("select * from fongrupo where fongrupo = '604' "),
                  .recarga = "select * from fongrupo",
                  .sentinela = "604",
                  .leitura = kTodasAsEntidades},
            l["2023+.FONGRUPO"]);
    // From 2025 the codes 3130 and 3140 join the list, and 3130 guards it.
    if (c.exercicio() >= 2025)
        c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                      .sonda = Sonda::linhas("SELECT * FROM FONCODIGO WHERE FONCODIGO = '3130' "),
                      .recarga = "SELECT * FROM FONCODIGO",
                      .sentinela = "3130",
                      .leitura = kTodasAsEntidades},
                l["2022+.FONCODIGO"]);
    else
        c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                      .sonda = Sonda::linhas("SELECT * FROM FONCODIGO WHERE FONCODIGO = '9020' "),
                      .recarga = "SELECT * FROM FONCODIGO",
                      .sentinela = "9020",
                      .leitura = kTodasAsEntidades},
                l["2022+.FONCODIGO"]);
    detalhe(c, l);
}

} // namespace

void secaoTO(Carga& c)
{
    const Listas& l = listas(QStringLiteral("fontes_to"));
    const int exercicio = c.exercicio();
    if (exercicio == 2022)
        de2022(c, l);
    else if (exercicio >= 2023)
        desde2023(c, l);
}

} // namespace carga
