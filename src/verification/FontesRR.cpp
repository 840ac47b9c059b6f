#include "verification/FontesEstados.h"

// The tables of the Roraima state court: in 2018 the source groups; from 2019 to 2021 the
// identifier of use, the details and the source groups; from 2022 all six tables. Exactly one
// year branch runs; an exercise before 2018 writes nothing.
//
// Where one probe guards several blocks, the probe's code is written after all of them, and
// only when no row before it failed, so that a load that stops halfway, or whose row was
// refused, runs again and writes the missing rows.

namespace carga {

namespace {

// The application groups, each with its code 000. The application codes are loaded into the
// verification dataset first, which stays open on them.
void grupos(Carga& c, const Listas& l)
{
    c.abreVerifica(QStringLiteral("SELECT * FROM VINCODIGO "),
                   QStringLiteral("VINGRUPO;VINCODIGO"));
    c.bloco(Bloco{.escritor = Escritor::Vinculo}, l["2022+.VINGRUPO"]);
}

void detalhes(Carga& c, const Listas& l)
{
    c.bloco(kRecargaDetalhes, l["2022+.FONRO"]);
}

// The detail of the current exercise and one for each of the five exercises before it.
Lista detalhesAnteriores(const Lista& correntes, int exercicio)
{
    Lista lista = correntes;
    for (int ano = exercicio - 1; ano >= exercicio - 5; --ano) {
        Linha linha;
        linha.campos << QString::number(ano)
                     << QStringLiteral("Recursos de %1 Não Comprometidos (Livres)").arg(ano);
        lista.push_back(linha);
    }
    return lista;
}

void desde2023(Carga& c, const Listas& l, int exercicio)
{
    const QString grupo = exercicio >= 2025 ? QStringLiteral("747") : QStringLiteral("605");
    usosEGruposAte(
        c, QStringLiteral("select fongrupo from fongrupo where fongrupo = '%1' ").arg(grupo), grupo,
        l["2022+.FONINDUSO"], l["2023+.FONGRUPO"]);
    // Code 3140 is listed only from 2025: before, these blocks run on every load, each row
    // updated in place.
    c.sobSonda(Sonda::linhasDaEntidade(
                   QStringLiteral("select foncodigo from foncodigo where foncodigo = '3140' ")),
               [&] {
                   detalhes(c, l);
                   grupos(c, l);
                   c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                                 .recarga = "SELECT * FROM FONCODIGO ",
                                 .indice = "FONCODIGO",
                                 .sentinela = QStringLiteral("3140")},
                           l["2023+.FONCODIGO"]);
               });
}

void de2022(Carga& c, const Listas& l)
{
    // Code 2124 comes twice: the second description stays.
    c.sobSonda(Sonda::linhasDaEntidade(
                   QStringLiteral("SELECT FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '715' ")),
               [&] {
                   c.bloco(kRecargaUsos, l["2022+.FONINDUSO"]);
                   c.bloco(kRecargaCodigos, l["2022.FONCODIGO"]);
                   detalhes(c, l);
                   grupos(c, l);
                   c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                                 .recarga = "SELECT * FROM FONGRUPO ",
                                 .indice = "FONGRUPO",
                                 .sentinela = QStringLiteral("715")},
                           l["2022.FONGRUPO"]);
               });
}

// 2019 to 2021: every list on every load.
void ate2021(Carga& c, const Listas& l, int exercicio, const char* gruposDoAno)
{
    c.bloco(kRecargaUsos, l["2019-2021.FONINDUSO"]);
    c.bloco(kRecargaDetalhes, detalhesAnteriores(l["2019-2021.FONRO"], exercicio));
    c.bloco(kRecargaGrupos, l[QString::fromLatin1(gruposDoAno)]);
}

} // namespace

void secaoRR(Carga& c)
{
    const Listas& l = listas(QStringLiteral("fontes_rr"));
    const int exercicio = c.exercicio();
    if (exercicio >= 2023)
        desde2023(c, l, exercicio);
    else if (exercicio == 2022)
        de2022(c, l);
    else if (exercicio == 2021)
        ate2021(c, l, exercicio, "2021.FONGRUPO");
    else if (exercicio >= 2019)
        ate2021(c, l, exercicio, "2019-2020.FONGRUPO");
    else if (exercicio == 2018)
        c.bloco(kRecargaGrupos, l["2018.FONGRUPO"]);
}

} // namespace carga
