#include "verification/FontesEstados.h"

// The tables of the Rio Grande do Norte state court: in 2019 and 2020 the identifier of use and
// the application groups and codes; from 2021 the identifier of use, the source groups and the
// source codes. Exactly one year branch runs; an exercise before 2019 writes nothing.
//
// Where one probe guards several blocks, the probe's code is written after all of them, and
// only when no row before it failed, so that a load that stops halfway, or whose row was
// refused, runs again and writes the missing rows.

namespace carga {

namespace {

// Written only when the probe finds no row; then the rows go into the probe's empty result, or
// into the whole table when a reload is given. The sentinel is written last.
void de2019(Carga& c, const Listas& l)
{
    c.bloco(kRecargaUsos, l["2019-2021.FONINDUSO"]);
    // Groups 116, 117, 410 and 420 come several times: each call renames the group and its
    // code 000, so the last name stays.
    c.bloco(Bloco{.escritor = Escritor::Vinculo,
                  .sonda = Sonda::linhas("SELECT * FROM VINGRUPO WHERE VINGRUPO = '116' "),
                  .indice = "VINGRUPO",
                  .sentinela = "116"},
            l["2019.VINGRUPO"]);
    // The codes go into the probe's empty result, so only the pairs the table lacks are
    // offered: the pair 117/000, which the groups' block has just written, keeps its row.
    c.bloco(Bloco{.escritor = Escritor::VinGrupoVinCodigo,
                  .sonda = Sonda::linhas(
                      "SELECT * FROM VINCODIGO WHERE VINGRUPO = '116' AND VINCODIGO = '040' "),
                  .indice = "VINGRUPO;VINCODIGO",
                  .sentinela = "116"},
            l["2019.VINCODIGO"]);
}

void de2020(Carga& c, const Listas& l)
{
    c.bloco(kRecargaUsos, l["2019-2021.FONINDUSO"]);
    c.bloco(Bloco{.escritor = Escritor::Vinculo,
                  .sonda = Sonda::linhas("SELECT * FROM VINGRUPO WHERE VINGRUPO = '560' "),
                  .recarga = "SELECT * FROM VINGRUPO ",
                  .indice = "VINGRUPO",
                  .sentinela = "560"},
            l["2020.VINGRUPO"]);
    // The pairs 116/000 and 117/000, written with the groups, are renamed; the others appended.
    c.bloco(Bloco{.escritor = Escritor::VinGrupoVinCodigo,
                  .sonda = Sonda::linhas(
                      "SELECT * FROM VINCODIGO WHERE VINGRUPO = '214' AND VINCODIGO = '210' "),
                  .recarga = "SELECT * FROM VINCODIGO ",
                  .indice = "VINGRUPO;VINCODIGO",
                  .sentinela = "214"},
            l["2020.VINCODIGO"]);
}

// 2021 and 2022: every list on every load.
void semSonda(Carga& c, const Listas& l, const char* ano, const char* identificadores)
{
    const QString a = QString::fromLatin1(ano);
    c.bloco(Bloco{.escritor = Escritor::FonIduso, .recarga = "select * from foninduso "},
            l[QString::fromLatin1(identificadores)]);
    c.bloco(kRecargaGrupos, l[a + QStringLiteral(".FONGRUPO")]);
    c.bloco(kRecargaCodigos, l[a + QStringLiteral(".FONCODIGO")]);
}

// From 2023 the identifier of use and the source groups (in 2023 the source codes between them)
// are written only while the group written last, `grupo`, is missing.
void sobOGrupo(Carga& c, const Listas& l, const char* grupo, const char* grupos,
               const char* codigos = nullptr)
{
    const QString sentinela = QString::fromLatin1(grupo);
    c.sobSonda(
        Sonda::linhasDaEntidade(
            QStringLiteral("select fongrupo from fongrupo where fongrupo = '%1' ").arg(sentinela)),
        [&] {
            c.bloco(Bloco{.escritor = Escritor::FonIduso, .recarga = "select * from foninduso "},
                    l["2022+.FONINDUSO"]);
            if (codigos)
                c.bloco(kRecargaCodigos, l[QString::fromLatin1(codigos)]);
            c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                          .recarga = "SELECT * FROM FONGRUPO ",
                          .indice = "FONGRUPO",
                          .sentinela = sentinela},
                    l[QString::fromLatin1(grupos)]);
        });
}

void de2024(Carga& c, const Listas& l)
{
    sobOGrupo(c, l, "721", "2024.FONGRUPO");
    // Code 3130 is none of the list's codes: the codes are written again on every load of a
    // database without it, each row updated in place.
    c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                  .sonda = Sonda::linhasDaEntidade(
                      QStringLiteral("select foncodigo from foncodigo where foncodigo = '3130' ")),
                  .recarga = "SELECT * FROM FONCODIGO ",
                  .indice = "FONCODIGO"},
            l["2023-2024.FONCODIGO"]);
}

void desde2025(Carga& c, const Listas& l)
{
    sobOGrupo(c, l, "804", "2025+.FONGRUPO");
    c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                  .sonda = Sonda::linhasDaEntidade(
                      QStringLiteral("select foncodigo from foncodigo where foncodigo = '2211' ")),
                  .recarga = "SELECT * FROM FONCODIGO ",
                  .indice = "FONCODIGO",
                  .sentinela = "2211"},
            l["2025+.FONCODIGO"]);
}

} // namespace

void secaoRN(Carga& c)
{
    const Listas& l = listas(QStringLiteral("fontes_rn"));
    const int exercicio = c.exercicio();
    if (exercicio == 2019)
        de2019(c, l);
    else if (exercicio == 2020)
        de2020(c, l);
    else if (exercicio == 2021)
        semSonda(c, l, "2021", "2019-2021.FONINDUSO");
    else if (exercicio == 2022)
        semSonda(c, l, "2022", "2022+.FONINDUSO");
    else if (exercicio == 2023)
        sobOGrupo(c, l, "605", "2023.FONGRUPO", "2023-2024.FONCODIGO");
    else if (exercicio == 2024)
        de2024(c, l);
    else if (exercicio >= 2025)
        desde2025(c, l);
}

} // namespace carga
