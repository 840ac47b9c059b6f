#include "verification/FontesEstados.h"

// The tables of the Paraíba state court. Up to 2021 the groups and the three-digit codes; from
// 2022 the identifier of use, the source groups and four-digit codes of the national
// classification, the detail 0000 and the application groups with their default codes.
// Exactly one year branch runs; an exercise before 2018 writes nothing.

namespace carga {

namespace {

// The application groups, each with its default code "000". The second dataset is loaded with
// the application codes first, as the court's load has always done; the rows do not use it.
void vinculos(Carga& c, const Listas& l)
{
    c.abreVerifica(QStringLiteral("SELECT * FROM VINCODIGO "),
                   QStringLiteral("VINGRUPO;VINCODIGO"));
    c.bloco(Bloco{.escritor = Escritor::Vinculo}, l["2022+.VINGRUPO"]);
}

void ate2021(Carga& c, const Listas& l, const char* codigos)
{
    c.bloco(kRecargaGrupos, l["2018-2021.FONGRUPO"]);
    c.bloco(kRecargaCodigos, l[QString::fromLatin1(codigos)]);
}

void de2022(Carga& c, const Listas& l)
{
    c.bloco(kRecargaUsos, l["2022+.FONINDUSO"]);
    c.bloco(kRecargaGrupos, l["2022.FONGRUPO"]);
    c.bloco(kRecargaCodigos, l["2022.FONCODIGO"]);
    c.bloco(kRecargaDetalhes, l["2022+.FONRO"]);
    vinculos(c, l);
}

// Group 605 stands for the whole branch: it is written after everything else, and only when no
// row before it failed, so that a load that stops halfway or has a refused row runs again.
void de2023(Carga& c, const Listas& l)
{
    c.sobSonda(Sonda::linhasDaEntidade(
                   QStringLiteral("SELECT first 1 FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '605' ")),
               [&] {
                   c.bloco(kRecargaUsos, l["2022+.FONINDUSO"]);
                   c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                                 .recarga = "SELECT * FROM FONGRUPO ",
                                 .indice = "FONGRUPO",
                                 .sentinela = QStringLiteral("605")},
                           l["2023+.FONGRUPO"]);
                   c.bloco(kRecargaCodigos, l["2023+.FONCODIGO"]);
                   c.bloco(kRecargaDetalhes, l["2022+.FONRO"]);
                   vinculos(c, l);
               });
}

// Two guards: group 721 for the identifiers and groups, code 3130 (written from 2025) for the
// codes, the detail and the application groups; each probe's code comes after the rest of its
// part.
void desde2024(Carga& c, const Listas& l)
{
    usosEGruposAte(c,
                   QStringLiteral("SELECT first 1 FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '721' "),
                   QStringLiteral("721"), l["2022+.FONINDUSO"], l["2023+.FONGRUPO"]);
    c.sobSonda(Sonda::linhasDaEntidade(
                   QStringLiteral("select foncodigo from foncodigo where foncodigo = '3130' ")),
               [&] {
                   c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                                 .recarga = "SELECT * FROM FONCODIGO ",
                                 .indice = "FONCODIGO",
                                 .sentinela = QStringLiteral("3130")},
                           l["2023+.FONCODIGO"]);
                   c.bloco(kRecargaDetalhes, l["2022+.FONRO"]);
                   vinculos(c, l);
               });
}

} // namespace

void secaoPB(Carga& c)
{
    const Listas& l = listas(QStringLiteral("fontes_pb"));
    const int exercicio = c.exercicio();
    if (exercicio == 2018 || exercicio == 2019)
        ate2021(c, l, "2018-2019.FONCODIGO");
    else if (exercicio == 2020 || exercicio == 2021)
        ate2021(c, l, "2020-2021.FONCODIGO");
    else if (exercicio == 2022)
        de2022(c, l);
    else if (exercicio == 2023)
        de2023(c, l);
    else if (exercicio >= 2024)
        desde2024(c, l);
}

} // namespace carga
