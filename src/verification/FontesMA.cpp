#include "verification/FontesEstados.h"

#include "verification/CargaSondas.h"

#include <vector>

// The resource-source tables of the TCE-MA: one list per exercise from 2018 to 2023 and one for
// 2024 and later. Each exercise's blocks run while a count probe finds no row of its sentinel.
// No statement carries the entity filter or sets an index, and the work dataset stays open on
// the last table written.

namespace carga {

namespace {

// One table of an exercise: the list written after a reload of the whole table.
struct Tabela
{
    Escritor escritor;
    const char* recarga;
    const char* lista;
    const char* sentinela;
};

// The exercises in the order they are tested: from `de` to `ate` (0: no upper bound).
struct Exercicio
{
    int de;
    int ate;
    const char* sonda;
    std::vector<Tabela> tabelas;
};

const std::vector<Exercicio>& exercicios()
{
    static const std::vector<Exercicio> todos = {
        {2018,
         2018,
         "SELECT CAST(COUNT(FONCODIGO) AS INTEGER) Q FROM FONCODIGO WHERE FONCODIGO='90'",
         {{Escritor::FonGrupo, "select * from fongrupo", "2018.FONGRUPO", ""},
          {Escritor::FonCodigo, "select * from foncodigo", "2018.FONCODIGO", "90"},
          {Escritor::FonRo, "select * from FONRO", "2018.FONRO", ""}}},
        {2019,
         2019,
         "SELECT CAST(COUNT(FONCODIGO) AS INTEGER) Q FROM FONCODIGO WHERE FONCODIGO='35' AND "
         "UPPER(FONCODIGODESC) LIKE '%CESSÃO ONEROSA DO BÔNUS DE ASSINATURA DO PRÉ-SAL%'  ",
         {{Escritor::FonGrupo, "SELECT * FROM FONGRUPO", "2019.FONGRUPO", ""},
          {Escritor::FonCodigo, "SELECT * FROM FONCODIGO", "2019.FONCODIGO", "35"},
          {Escritor::FonRo, "select * from FONRO", "2019.FONRO", ""}}},
        {2020,
         2020,
         "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO=135000000 AND "
         "UPPER(DESCRICAO) = 'CESSÃO ONEROSA DO BÔNUS DE ASSINATURA DO PRÉ-SAL'  AND "
         "(EXISTS(SELECT 1 FROM FONCODIGO WHERE FONCODIGO = 35))",
         {{Escritor::FonGrupo, "SELECT * FROM FONGRUPO", "2020.FONGRUPO", ""},
          {Escritor::FonCodigo, "SELECT * FROM FONCODIGO", "2020.FONCODIGO", ""},
          {Escritor::FonRo, "select * from FONRO", "2020.FONRO", "0135000000"}}},
        // The probe's text ends with a parenthesis that row 1118 lacks: this list is written
        // again at every load.
        {2021,
         2021,
         "SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO=1118 AND "
         "UPPER(DESCRICAO) = 'TRANSFERÊNCIAS DO FUNDEB 70% – COMPLEMENTAÇÃO DA UNIÃO - VAAT)' ",
         {{Escritor::FonGrupo, "SELECT * FROM FONGRUPO", "2021.FONGRUPO", ""},
          {Escritor::FonCodigo, "SELECT * FROM FONCODIGO", "2021.FONCODIGO", ""},
          {Escritor::FonRo, "select * from FONRO", "2021.FONRO", ""}}},
        {2022,
         2022,
         "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='717' AND "
         "UPPER(FONGRUPODESC) like '%FINANCEIRA%' ",
         {{Escritor::FonIduso, "SELECT * FROM FONINDUSO", "2022.FONINDUSO", ""},
          {Escritor::FonGrupo, "SELECT * FROM FONGRUPO", "2022.FONGRUPO", "717"}}},
        {2023,
         2023,
         "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='605' ",
         {{Escritor::FonIduso, "SELECT * FROM FONINDUSO", "2023.FONINDUSO", ""},
          {Escritor::FonGrupo, "SELECT * FROM FONGRUPO", "2023.FONGRUPO", "605"}}},
        // 2024 waits for group 721; from 2025, which adds group 747, for that group.
        {2024,
         2024,
         "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='721' ",
         {{Escritor::FonIduso, "SELECT * FROM FONINDUSO", "2024+.FONINDUSO", ""},
          {Escritor::FonGrupo, "SELECT * FROM FONGRUPO", "2024+.FONGRUPO", "721"}}},
        {2025,
         0,
         "SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='747' ",
         {{Escritor::FonIduso, "SELECT * FROM FONINDUSO", "2024+.FONINDUSO", ""},
          {Escritor::FonGrupo, "SELECT * FROM FONGRUPO", "2024+.FONGRUPO", "747"}}},
    };
    return todos;
}

// Gives a DESCON account's resource-source column the value of one of its detail rows when its
// own value is none of its details' values. Accounts without detail rows keep their value.
void reparaContas(Carga& c)
{
    for (const char* coluna : {"FONGRUPO", "FONCODIGO", "FONRO"})
        c.executa(
            QStringLiteral("UPDATE DESCON D SET %1 = "
                           "(SELECT FIRST 1 DD.%1 FROM DESCON_DETALHE DD WHERE DD.CONTA = D.CONTA) "
                           "WHERE D.%1 NOT IN "
                           "(SELECT DD.%1 FROM DESCON_DETALHE DD WHERE DD.CONTA = D.CONTA) "
                           "AND EXISTS (SELECT 1 FROM DESCON_DETALHE DD WHERE DD.CONTA = D.CONTA)")
                .arg(QLatin1String(coluna)));
}

void purgaSemUso(Carga& c)
{
    c.purgaCodigos(QStringLiteral("FONGRUPO"),
                   {"PPA_ACOES", "EXTRA", "DESCON_DETALHE", "RECORC", "DESORC"});
    c.purgaCodigos(QStringLiteral("FONCODIGO"),
                   {"PPA_ACOES", "EXTRA", "DESCON_DETALHE", "RECORC", "DESORC"});
    c.purgaCodigos(QStringLiteral("FONRO"), {"DESCON_DETALHE", "RECORC", "DESORC"});
}

void escreve(Carga& c, const Exercicio& e)
{
    const Listas& l = listas(QStringLiteral("fontes_ma"));
    // The probe's code comes after every table, and only when no row before it failed.
    c.sobSonda(Sonda::contagem(QString::fromUtf8(e.sonda)), [&] {
        if (e.de == 2018) {
            reparaContas(c);
            purgaSemUso(c);
            normalizaGrupos(c, 1);
        }
        for (const Tabela& t : e.tabelas)
            c.bloco(Bloco{.escritor = t.escritor,
                          .recarga = QLatin1String(t.recarga),
                          .sentinela = QLatin1String(t.sentinela),
                          .leitura = kTodasAsEntidadesAberta},
                    l[QLatin1String(t.lista)]);
    });
}

} // namespace

void secaoMA(Carga& c)
{
    for (const Exercicio& e : exercicios()) {
        const int ano = c.exercicio();
        if (ano >= e.de && (e.ate == 0 || ano <= e.ate)) {
            escreve(c, e);
            return;
        }
    }
}

} // namespace carga
