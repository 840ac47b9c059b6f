#include "verification/FontesEstados.h"

// The SIGAP tables of Rondônia, from 2022 on. A count of one source code guards each branch;
// past it, the codes that no record uses are purged and the four tables reloaded. The reloads
// read the whole table of every entity and set no index.

namespace carga {

namespace {

// From 2023 the purge also keeps the codes of the agreement details.
void purgaDesde2023(Carga& c)
{
    for (const char* tabela : {"FONINDUSO", "FONGRUPO", "FONCODIGO"})
        c.purgaCodigos(QString::fromLatin1(tabela),
                       {"PPA_ACOES", "DESCON", "DESCON_DETALHE", "CADCONV_DETALHE", "DESDIS",
                        "DESORC", "EXTRA", "RECDIS", "RECORC"});
    c.purgaCodigos(QStringLiteral("FONRO"),
                   {"DESCON_DETALHE", "CADCONV_DETALHE", "RECDIS", "DESDIS", "RECORC", "DESORC"});
}

void purga2022(Carga& c)
{
    for (const char* tabela : {"FONINDUSO", "FONGRUPO", "FONCODIGO"})
        c.purgaCodigos(QString::fromLatin1(tabela),
                       {"PPA_ACOES", "DESCON", "DESCON_DETALHE", "DESDIS", "DESORC", "EXTRA",
                        "RECDIS", "RECORC"});
    c.purgaCodigos(QStringLiteral("FONRO"),
                   {"DESCON_DETALHE", "RECORC", "DESORC", "CADCONV_DETALHE"});
}

// A branch: the source code whose presence means the branch was loaded, the purge and the
// lists (the details empty when they have a probe of their own).
struct Ramo
{
    const char* codigo;
    void (*purga)(Carga&);
    const char* usos;
    const char* codigos;
    const char* detalhes;
};

void carregaRamo(Carga& c, const Listas& l, const Ramo& ramo)
{
    const QString codigo = QString::fromLatin1(ramo.codigo);
    const Sonda contagem = Sonda::contagem(
        QStringLiteral("SELECT COUNT(0) Ocorrencias FROM foncodigo WHERE foncodigo = '%1';")
            .arg(codigo),
        QStringLiteral("Ocorrencias"));
    // The probed code comes after the rest of the branch, and only when no row before it failed.
    c.sobSonda(contagem, [&] {
        ramo.purga(c);
        c.bloco(Bloco{.escritor = Escritor::FonIduso,
                      .recarga = QStringLiteral("select * from foninduso"),
                      .leitura = kTodasAsEntidadesAberta},
                l[QString::fromLatin1(ramo.usos)]);
        c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                      .recarga = QStringLiteral("select * from fongrupo"),
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2022+.FONGRUPO")]);
        c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                      .recarga = QStringLiteral("select * from foncodigo"),
                      .sentinela = codigo,
                      .leitura = kTodasAsEntidadesAberta},
                l[QString::fromLatin1(ramo.codigos)]);
        if (*ramo.detalhes)
            c.bloco(Bloco{.escritor = Escritor::FonRo,
                          .recarga = QStringLiteral("select * from FONRO"),
                          .leitura = kTodasAsEntidadesAberta},
                    l[QString::fromLatin1(ramo.detalhes)]);
    });
}

} // namespace

void secaoRO(Carga& c)
{
    const Listas& l = listas(QStringLiteral("fontes_ro"));
    const int ano = c.exercicio();
    if (ano > 2023) {
        carregaRamo(
            c, l,
            {ano < 2025 ? "722" : "747", purgaDesde2023, "2024+.FONINDUSO", "2024+.FONCODIGO", ""});
        c.fecha();
        // From 2025 the list holds 3130, in its place: a refused detail withdraws it again, so
        // that the next load finds the probe empty. The probe carries the entity filter.
        c.bloco(Bloco{.escritor = Escritor::FonRo,
                      .sonda = Sonda::linhasDaEntidade(
                          QStringLiteral("select fonro from fonro where fonro = '3130' ")),
                      .recarga = QStringLiteral("select * from FONRO"),
                      .retiradosSeFalhar = {QStringLiteral("3130")},
                      .leitura = kTodasAsEntidadesAberta},
                l[QStringLiteral("2024+.FONRO")]);
    } else if (ano == 2023) {
        carregaRamo(c, l,
                    {"721", purgaDesde2023, "2022-2023.FONINDUSO", "2023.FONCODIGO", "2023.FONRO"});
    } else if (ano == 2022) {
        carregaRamo(c, l,
                    {"604", purga2022, "2022-2023.FONINDUSO", "2022.FONCODIGO", "2022.FONRO"});
    }
}

} // namespace carga
