#include "verification/FontesEstados.h"

#include "verification/CargaSondas.h"

#include <vector>

// The resource-source tables of the APLIC: one list for the exercises before 2019, one each for
// 2019, 2020 and 2023 and one for 2024 and later; 2021 and 2022 write nothing. No statement
// carries the entity filter.

namespace carga {

namespace {

const Listas& dados()
{
    return listas(QStringLiteral("fontes_mt"));
}

// One table of an exercise, reloaded whole and indexed on its code before its list is written.
struct Tabela
{
    Escritor escritor;
    const char* tabela;
    const char* lista;
    const char* sentinela;
};

// The exercises from 2019: the list is written unless every probe, run in order, finds a row.
struct Exercicio
{
    int de;
    int ate; // 0: no upper bound
    std::vector<const char*> sondas;
    std::vector<Tabela> tabelas;
};

const std::vector<Exercicio>& exercicios()
{
    static const std::vector<Exercicio> todos = {
        {2019,
         2019,
         {"SELECT * FROM FONRO WHERE FONRO = '021000' AND UPPER(DESCRICAO) = 'ATENÇÃO "
          "ESPECIALIZADA'"},
         {{Escritor::FonIduso, "FONINDUSO", "2019.FONINDUSO", ""},
          {Escritor::FonGrupo, "FONGRUPO", "2019.FONGRUPO", ""},
          {Escritor::FonCodigo, "FONCODIGO", "2019.FONCODIGO", ""},
          {Escritor::FonRo, "FONRO", "2019.FONRO", "021000"}}},
        {2020,
         2020,
         {"SELECT * FROM FONCODIGO WHERE FONCODIGO = '37'  AND UPPER(FONCODIGODESC) = "
          "'TRANSFERÊNCIAS DA UNIÃO REFERENTE À CESSÃO ONEROSA - PRÉ-SAL - LEI N. 13.885/2019'"},
         {{Escritor::FonIduso, "FONINDUSO", "2020.FONINDUSO", ""},
          {Escritor::FonGrupo, "FONGRUPO", "2020.FONGRUPO", ""},
          {Escritor::FonCodigo, "FONCODIGO", "2020.FONCODIGO", "37"},
          {Escritor::FonRo, "FONRO", "2020.FONRO", ""}}},
        {2023,
         2023,
         {"SELECT * FROM FONCODIGO WHERE FONCODIGO = '502'  AND UPPER(FONCODIGODESC) LIKE "
          "'RECURSOS N%'",
          "SELECT * FROM FONCODIGO WHERE FONCODIGO = '501'  AND UPPER(FONCODIGODESC) LIKE "
          "'OUTROS RECURSOS N%'"},
         {{Escritor::FonIduso, "FONINDUSO", "2023.FONINDUSO", ""},
          {Escritor::FonGrupo, "FONGRUPO", "2023.FONGRUPO", ""},
          {Escritor::FonCodigo, "FONCODIGO", "2023.FONCODIGO", "502"},
          {Escritor::FonRo, "FONRO", "2023.FONRO", ""}}},
        // Detail 702 is written only from 2025: a 2024 load runs again until it exists.
        {2024,
         0,
         {"SELECT * FROM FONRO WHERE FONRO = '702' "},
         {{Escritor::FonIduso, "FONINDUSO", "2024+.FONINDUSO", ""},
          {Escritor::FonGrupo, "FONGRUPO", "2024+.FONGRUPO", ""},
          {Escritor::FonCodigo, "FONCODIGO", "2024+.FONCODIGO", ""},
          {Escritor::FonRo, "FONRO", "2024+.FONRO", "0000702"}}},
    };
    return todos;
}

// Before 2019: only into an empty detail table, after purging the unused codes. Any detail
// marks the tables as loaded, so a row refused here stays missing.
void ate2018(Carga& c, const Listas& l)
{
    c.sobSonda(
        Sonda::contagem(QStringLiteral("SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO  ")),
        [&] {
            for (const char* tabela : {"FONINDUSO", "FONGRUPO", "FONCODIGO"})
                c.purgaCodigos(QLatin1String(tabela), {"PPA_ACOES", "DESCON", "RECORC", "DESORC"});
            c.bloco(Bloco{.escritor = Escritor::FonIduso,
                          .recarga = "select * from foninduso",
                          .leitura = kTodasAsEntidades},
                    l["<=2018.FONINDUSO"]);
            normalizaGrupos(c, 3);
            c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                          .recarga = "select * from fongrupo",
                          .leitura = kTodasAsEntidades},
                    l["<=2018.FONGRUPO"]);
            c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                          .recarga = "select * from foncodigo",
                          .leitura = kTodasAsEntidades},
                    l["<=2018.FONCODIGO"]);
            c.bloco(Bloco{.escritor = Escritor::FonRo,
                          .recarga = "select * from FONRO",
                          .leitura = kTodasAsEntidades},
                    l["<=2018.FONRO"]);
        });
}

void escreve(Carga& c, const Listas& l, const Exercicio& e)
{
    QStringList sondas;
    for (const char* sonda : e.sondas)
        sondas << QString::fromUtf8(sonda);
    // The probe's code comes after every table, and only when no row before it failed.
    c.sobSonda(Sonda::doEncadeamento(sondas), [&] {
        // The probes leave the work dataset open on the last of them.
        c.fecha();
        for (const Tabela& t : e.tabelas)
            c.bloco(
                Bloco{.escritor = t.escritor,
                      .recarga = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t.tabela)),
                      .indice = QLatin1String(t.tabela),
                      .sentinela = QLatin1String(t.sentinela),
                      .leitura = kTodasAsEntidades},
                l[QLatin1String(t.lista)]);
    });
}

} // namespace

void secaoMT(Carga& c)
{
    const Listas& l = dados();
    const int ano = c.exercicio();
    if (ano < 2019)
        ate2018(c, l);
    FechaAoSair fecha(c);
    for (const Exercicio& e : exercicios())
        if (ano >= e.de && (e.ate == 0 || ano <= e.ate)) {
            escreve(c, l, e);
            return;
        }
}

} // namespace carga
