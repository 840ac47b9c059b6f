#include "verification/FontesEstados.h"

#include "data/TClientDataSet.h"
#include "verification/CargaSondas.h"

// The SIGAP tables of Rondônia, from 2022 on. A count of one source code guards each branch;
// past it, the codes that no record uses are purged and the four tables reloaded. The reloads
// read the whole table of every entity and set no index.

namespace carga {

namespace {

Bloco recarga(Escritor escritor, const char* sql)
{
    return Bloco{.escritor = escritor,
                 .recarga = QString::fromLatin1(sql),
                 .semFiltro = true,
                 .fechaAoFim = false};
}

// The count that the check query gives in its column "Ocorrencias".
int ocorrencias(Carga& c, const QString& codigo)
{
    return c.conta(
        QStringLiteral("SELECT COUNT(0) Ocorrencias FROM foncodigo WHERE foncodigo = '%1';")
            .arg(codigo),
        QStringLiteral("Ocorrencias"));
}

// The lists a branch writes after its purge, by table (none for a table it does not write):
// the purge keeps their codes.
struct Escritas
{
    const Lista* usos;
    const Lista* grupos;
    const Lista* codigos;
    const Lista* detalhes;
};

// From 2023 the purge also keeps the codes of the agreement details.
void purgaDesde2023(Carga& c, const Escritas& e)
{
    const Lista* const listas[] = {e.usos, e.grupos, e.codigos};
    int i = 0;
    for (const char* tabela : {"FONINDUSO", "FONGRUPO", "FONCODIGO"})
        c.purgaCodigos(QString::fromLatin1(tabela),
                       {"PPA_ACOES", "DESCON", "DESCON_DETALHE", "CADCONV_DETALHE", "DESDIS",
                        "DESORC", "EXTRA", "RECDIS", "RECORC"},
                       {listas[i++]});
    c.purgaCodigos(QStringLiteral("FONRO"),
                   {"DESCON_DETALHE", "CADCONV_DETALHE", "RECDIS", "DESDIS", "RECORC", "DESORC"},
                   {e.detalhes});
}

void purga2022(Carga& c, const Escritas& e)
{
    const Lista* const listas[] = {e.usos, e.grupos, e.codigos};
    int i = 0;
    for (const char* tabela : {"FONINDUSO", "FONGRUPO", "FONCODIGO"})
        c.purgaCodigos(QString::fromLatin1(tabela),
                       {"PPA_ACOES", "DESCON", "DESCON_DETALHE", "DESDIS", "DESORC", "EXTRA",
                        "RECDIS", "RECORC"},
                       {listas[i++]});
    c.purgaCodigos(QStringLiteral("FONRO"),
                   {"DESCON_DETALHE", "RECORC", "DESORC", "CADCONV_DETALHE"}, {e.detalhes});
}

// A branch: the source code whose presence means the branch was loaded, the purge and the
// lists (the details empty when they have a probe of their own), and the details that the
// purge keeps: the branch's, or those written after it under their own probe.
struct Ramo
{
    const char* codigo;
    void (*purga)(Carga&, const Escritas&);
    const char* usos;
    const char* codigos;
    const char* detalhes;
    const char* detalhesMantidos;
};

void carregaRamo(Carga& c, const Listas& l, const Ramo& ramo)
{
    if (ocorrencias(c, QString::fromLatin1(ramo.codigo)) != 0)
        return;
    // The probed code comes after the rest of the branch, and only when no row before it failed.
    static const Lista nenhum;
    const Escritas e{&l[QString::fromLatin1(ramo.usos)], &l[QStringLiteral("2022+.FONGRUPO")],
                     &l[QString::fromLatin1(ramo.codigos)],
                     *ramo.detalhesMantidos ? &l[QString::fromLatin1(ramo.detalhesMantidos)]
                                            : &nenhum};
    c.sobSonda([&] {
        ramo.purga(c, e);
        c.bloco(recarga(Escritor::FonIduso, "select * from foninduso"), *e.usos);
        c.bloco(recarga(Escritor::FonGrupo, "select * from fongrupo"), *e.grupos);
        Bloco codigos = recarga(Escritor::FonCodigo, "select * from foncodigo");
        codigos.sentinela = QString::fromLatin1(ramo.codigo);
        c.bloco(codigos, *e.codigos);
        if (*ramo.detalhes)
            c.bloco(recarga(Escritor::FonRo, "select * from FONRO"),
                    l[QString::fromLatin1(ramo.detalhes)]);
    });
}

} // namespace

void secaoRO(Carga& c)
{
    const Listas& l = listas(QStringLiteral("fontes_ro"));
    const int ano = c.exercicio();
    if (ano > 2023) {
        carregaRamo(c, l,
                    {ano < 2025 ? "722" : "747", purgaDesde2023, "2024+.FONINDUSO",
                     "2024+.FONCODIGO", "", "2024+.FONRO"});
        c.fecha();
        c.abre(QStringLiteral("select fonro from fonro where fonro = '3130' "));
        if (c.trabalho().isEmpty())
            c.bloco(recarga(Escritor::FonRo, "select * from FONRO"),
                    l[QStringLiteral("2024+.FONRO")]);
    } else if (ano == 2023) {
        carregaRamo(c, l,
                    {"721", purgaDesde2023, "2022-2023.FONINDUSO", "2023.FONCODIGO", "2023.FONRO",
                     "2023.FONRO"});
    } else if (ano == 2022) {
        carregaRamo(c, l,
                    {"604", purga2022, "2022-2023.FONINDUSO", "2022.FONCODIGO", "2022.FONRO",
                     "2022.FONRO"});
    }
}

} // namespace carga
