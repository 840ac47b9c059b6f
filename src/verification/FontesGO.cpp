#include "verification/FontesEstados.h"

// The tables of Goiás: the treasury's two groups, two-digit source codes and the application
// groups with their default codes, for 2021 and from 2022 on. Nothing is purged. No statement
// carries the entity filter; the reloads set no index and leave the work dataset open.

namespace carga {

namespace {

// `sentinela`: the source code the probe looks for, written last.
void escreveTudo(Carga& c, const Listas& l, const char* codigos, const char* grupos,
                 const char* sentinela = "")
{
    c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                  .recarga = "SELECT * FROM FONGRUPO",
                  .leitura = kTodasAsEntidadesAberta},
            l[QStringLiteral("2021+.FONGRUPO")]);
    c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                  .recarga = QStringLiteral("SELECT * FROM FONCODIGO"),
                  .sentinela = QLatin1String(sentinela),
                  .leitura = kTodasAsEntidadesAberta},
            l[QString::fromLatin1(codigos)]);
    c.bloco(Bloco{.escritor = Escritor::Vinculo,
                  .recarga = "SELECT * FROM VINGRUPO",
                  .leitura = kTodasAsEntidadesAberta},
            l[QString::fromLatin1(grupos)]);
}

} // namespace

void secaoGO(Carga& c)
{
    const Listas& l = listas(QStringLiteral("fontes_go"));
    const int ano = c.exercicio();
    if (ano > 2021) {
        const QStringList sondas =
            ano > 2022
                ? QStringList{QStringLiteral("SELECT * FROM FONCODIGO WHERE FONCODIGO = '87'"),
                              QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO = '098'")}
                : QStringList{QStringLiteral("SELECT * FROM FONCODIGO WHERE FONCODIGO = '95'")};
        // The probes leave the work dataset open on the last of them. The probed code comes
        // after the groups, and only when no row before it failed.
        c.sobSonda(Sonda::doEncadeamento(sondas), [&] {
            escreveTudo(c, l, "2022+.FONCODIGO", "2022+.VINGRUPO", ano > 2022 ? "87" : "95");
        });
    } else if (ano == 2021) {
        escreveTudo(c, l, "2021.FONCODIGO", "2021.VINGRUPO");
    }
}

} // namespace carga
