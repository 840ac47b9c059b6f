#include "verification/FontesEstados.h"

// The tables of the Bahia state court: from 2020 the code 55 of the special federal transfers;
// from 2023 the identifier of use, the source groups and the short details of the national
// classification. The statements are taken as they stand, without the entity filter.

namespace carga {

namespace {

// The groups are due when 605 is missing or, from 2024, 704 or 721: each probe runs only when
// the one before found its group.
QStringList sondasDosGrupos(int exercicio)
{
    QStringList sondas;
    for (const char* grupo : {"605", "704", "721"})
        if (sondas.isEmpty() || exercicio >= 2024)
            sondas << QStringLiteral("select fongrupo from fongrupo where fongrupo = '%1' ")
                          .arg(QLatin1String(grupo));
    return sondas;
}

// The group the last probe looks for is written last, and only when no row before it failed.
void grupos(Carga& c, const Listas& l, int exercicio)
{
    c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                  .sonda = Sonda::doEncadeamento(sondasDosGrupos(exercicio)),
                  .recarga = "select * from fongrupo",
                  .sentinela = exercicio >= 2024 ? QStringLiteral("721") : QStringLiteral("605"),
                  .leitura = kTodasAsEntidades},
            l["2023+.FONGRUPO"]);
}

void desde2023(Carga& c, const Listas& l, int exercicio)
{
    c.bloco(
        Bloco{.escritor = Escritor::FonIduso,
              .sonda = Sonda::linhas(QStringLiteral("select * from foninduso where foninduso = 9")),
              .recarga = "select * from foninduso",
              .sentinela = QStringLiteral("9"),
              .leitura = kTodasAsEntidades},
        l["2023+.FONINDUSO"]);
    grupos(c, l, exercicio);
    // The probed detail is none of the list's: the list is rewritten on every load of a
    // database without it.
    c.bloco(
        Bloco{.escritor = Escritor::FonRo,
              .sonda = Sonda::linhas(
                  exercicio >= 2025 ? QStringLiteral("SELECT * FROM FONRO WHERE FONRO = '3030' ")
                                    : QStringLiteral("SELECT * FROM FONRO WHERE FONRO = '7000' ")),
              .recarga = "SELECT * FROM FONRO",
              .indice = "FONRO",
              .leitura = kTodasAsEntidades},
        l["2023+.FONRO"]);
}

} // namespace

void secaoBA(Carga& c)
{
    const Listas& l = listas(QStringLiteral("fontes_ba"));
    const int exercicio = c.exercicio();
    if (exercicio >= 2020) {
        // Into the probe's empty result; the work dataset stays open on it.
        c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                      .sonda = Sonda::linhas(
                          QStringLiteral("select * from foncodigo where foncodigo = '55'")),
                      .sentinela = QStringLiteral("55"),
                      .leitura = kTodasAsEntidadesAberta},
                l["2020+.FONCODIGO"]);
    }
    if (exercicio >= 2023)
        desde2023(c, l, exercicio);
}

} // namespace carga
