#include "verification/FontesEstados.h"

// The tables of Rio Grande do Sul for 2023 and 2024: one-digit groups, four-digit source codes
// and the details. Nothing is purged. The probes and reloads are taken as they stand, without
// the entity filter; only the details probe of 2024 carries it.

namespace carga {

namespace {

// The probe of one source code; the probes of a chain stop at the first code missing.
QString sondaCodigo(const char* codigo)
{
    return QStringLiteral("SELECT FONCODIGO FROM FONCODIGO WHERE FONCODIGO = '%1' ")
        .arg(QString::fromLatin1(codigo));
}

// The groups, then the source codes of the exercise, the code that marks them written last.
void gruposECodigos(Carga& c, const Listas& l, const char* codigos, const char* sentinela)
{
    c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                  .recarga = "SELECT * FROM FONGRUPO",
                  .indice = "FONGRUPO",
                  .leitura = kTodasAsEntidades},
            l[QStringLiteral("2023-2024.FONGRUPO")]);
    c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                  .recarga = "SELECT * FROM FONCODIGO",
                  .indice = "FONCODIGO",
                  .sentinela = QLatin1String(sentinela),
                  .leitura = kTodasAsEntidades},
            l[QLatin1String(codigos)]);
}

void carrega(Carga& c, const Listas& l, int ano)
{
    if (ano == 2023) {
        // Code 0605 comes after the details, and only when no row before it failed.
        c.sobSonda(Sonda::doEncadeamento({sondaCodigo("0502"), sondaCodigo("0605")}), [&] {
            gruposECodigos(c, l, "2023.FONCODIGO", "0605");
            c.bloco(Bloco{.escritor = Escritor::FonRo,
                          .recarga = "SELECT * FROM FONRO",
                          .indice = "FONRO",
                          .leitura = kTodasAsEntidades},
                    l[QStringLiteral("2023.FONRO")]);
        });
        return;
    }
    c.sobSonda(Sonda::doEncadeamento({sondaCodigo("0503"), sondaCodigo("0999")}),
               [&] { gruposECodigos(c, l, "2024.FONCODIGO", "0503"); });
    // The details have a probe of their own, which runs whatever the first one found.
    c.bloco(Bloco{.escritor = Escritor::FonRo,
                  .sonda = Sonda::linhasDaEntidade(
                      QStringLiteral("select fonro from fonro where fonro = '3130' ")),
                  .recarga = "SELECT * FROM FONRO",
                  .indice = "FONRO",
                  .leitura = kTodasAsEntidades},
            l[QStringLiteral("2024.FONRO")]);
}

} // namespace

void secaoRS(Carga& c)
{
    const int ano = c.exercicio();
    if (ano != 2023 && ano != 2024)
        return;
    const Listas& l = listas(QStringLiteral("fontes_rs"));
    try {
        carrega(c, l, ano);
    } catch (...) {
        c.fecha();
        throw;
    }
    c.fecha();
}

} // namespace carga
