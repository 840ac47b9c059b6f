#include "verification/FontesEstados.h"

#include "data/TClientDataSet.h"

#include <span>

// The resource-source tables that the SICOM of Mato Grosso do Sul makes available: one list for
// 2023 and later, one for 2019 to 2022 with parts of their own for single exercises, and the
// application groups of 2019 to 2022, each with its default code.

namespace carga {

namespace {

// A part of 2019 to 2022 for the exercises from `de` to `ate`: its list is written when its
// probe returns fewer than `minimo` rows. So that a refused row leaves the probe short for the
// next load, either one of the probed codes (`sentinela`) comes after the others, and only when
// none of them failed, or the probed codes keep their places (`retirados`, separated by spaces)
// and a failure withdraws those the part added.
struct Parte
{
    int de;
    int ate;
    const char* sonda;
    int minimo;
    const char* lista;
    const char* sentinela;
    const char* retirados = "";
};

constexpr Parte kCodigos[] = {
    {2022, 2022,
     "SELECT 1 FROM FONCODIGO WHERE (FONCODIGO = '59') and upper(FONCODIGODESC) LIKE '%AGS%' ", 1,
     "2022.FONCODIGO", "59"},
    {2019, 2022,
     "SELECT 1 FROM FONCODIGO WHERE  FONCODIGO = '54' AND  UPPER(FONCODIGODESC) = "
     "'TRANSFERÊNCIAS FUNDO A FUNDO DE RECURSOS DO SUS PROVENIENTES DOS GOVERNOS MUNICIPAIS'",
     1, "2019-2022.FONCODIGO", "54"},
    // Code 88, written above, takes this list's text.
    {2020, 2020, "SELECT 1 FROM FONCODIGO WHERE FONCODIGO IN ('07', '65', '68')", 3,
     "2020.FONCODIGO", "68"},
    // Codes 18, 19, 47 and 48, written above, take this list's texts.
    {2021, 2021,
     "SELECT 1 FROM FONCODIGO WHERE (FONCODIGO = '18') AND (FONCODIGODESC = 'Transferências "
     "do FUNDEB - Impostos 70%') ",
     1, "2021.FONCODIGO", "18"},
};

constexpr Parte kGrupos[] = {
    {2019, 2020, "SELECT 1 FROM VINGRUPO WHERE VINGRUPO IN ('038', '075', '076') ", 3,
     "2019-2020.VINGRUPO", "", "038 075 076"},
    // Groups 002 and 515, written above, take this list's names.
    {2020, 2020,
     "SELECT 1 FROM VINGRUPO WHERE  VINGRUPO IN ('083', '084', '085', '086', '087', '111', "
     "'121', '211', '212', '310', '311', '312', '331', '332', '333', '334', '335', '336', '337', "
     "'338', '339') ",
     21, "2020.VINGRUPO", "339"},
    {2021, 2022,
     "SELECT 1 FROM VINGRUPO WHERE (VINGRUPO = '036') AND (VINGRUPONOME = 'Remuneração de "
     "Depósit Banc - FUNDEB 70%') ",
     1, "2021-2022.VINGRUPO", "036"},
};

// Each part reloads its table, so that a part whose refused rows were dropped leaves none of
// them in the work dataset for the parts after it.
void partes(Carga& c, const Listas& l, int ano, std::span<const Parte> lista, Escritor escritor,
            const char* tabela)
{
    for (const Parte& p : lista) {
        if (ano < p.de || ano > p.ate)
            continue;
        c.bloco(Bloco{.escritor = escritor,
                      .sonda = Sonda::linhas(QString::fromUtf8(p.sonda), p.minimo),
                      .recarga = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabela)),
                      .indice = QLatin1String(tabela),
                      .sentinela = QLatin1String(p.sentinela),
                      .retiradosSeFalhar =
                          QString::fromLatin1(p.retirados).split(u' ', Qt::SkipEmptyParts),
                      .leitura = kTodasAsEntidades},
                l[QLatin1String(p.lista)]);
    }
}

// From 2023: use identifiers and groups until the exercise's last new group exists, then the
// monitoring codes until code 3130 exists.
void desde2023(Carga& c, const Listas& l, int ano)
{
    const char* grupo = ano >= 2025 ? "747" : ano == 2024 ? "720" : "605";
    // The group the probe looks for comes last, and only when no row before it failed.
    c.sobSonda(Sonda::linhas(QStringLiteral("SELECT fongrupo FROM fonGrupo WHERE fonGrupo = '%1'")
                                 .arg(QLatin1String(grupo))),
               [&] {
                   c.bloco(Bloco{.escritor = Escritor::FonIduso,
                                 .recarga = QStringLiteral("select * from foninduso "),
                                 .leitura = kTodasAsEntidadesAberta},
                           l["2023+.FONINDUSO"]);
                   c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                                 .recarga = QStringLiteral("select * from fongrupo "),
                                 .sentinela = QLatin1String(grupo),
                                 .leitura = kTodasAsEntidadesAberta},
                           l["2023+.FONGRUPO"]);
               });
    c.fecha();
    // The one probe of the section that carries the entity filter.
    c.bloco(Bloco{.escritor = Escritor::FonCodigo,
                  .sonda = Sonda::linhasDaEntidade(
                      QStringLiteral("select foncodigo from foncodigo where foncodigo = '3130' ")),
                  .recarga = QStringLiteral("select * from foncodigo "),
                  .sentinela = QStringLiteral("3130"),
                  .leitura = kTodasAsEntidadesAberta},
            l["2023+.FONCODIGO"]);
}

void ate2022(Carga& c, const Listas& l, int ano)
{
    c.fecha();
    // Either group marks the two as loaded: when one of them failed, the other is withdrawn.
    c.bloco(Bloco{.escritor = Escritor::FonGrupo,
                  .sonda = Sonda::linhas(
                      QStringLiteral("SELECT 1 FROM FONGRUPO WHERE FONGRUPO IN (1, 2)")),
                  .recarga = QStringLiteral("SELECT * FROM FONGRUPO"),
                  .indice = QStringLiteral("FONGRUPO"),
                  .retiradosSeFalhar = {QStringLiteral("1"), QStringLiteral("2")},
                  .leitura = kTodasAsEntidades},
            l["2019-2022.FONGRUPO"]);
    partes(c, l, ano, kCodigos, Escritor::FonCodigo, "FONCODIGO");
    partes(c, l, ano, kGrupos, Escritor::Vinculo, "VINGRUPO");
    c.fecha();
}

} // namespace

void secaoMS(Carga& c)
{
    const Listas& l = listas(QStringLiteral("fontes_ms"));
    FechaAoSair fecha(c);
    const int ano = c.exercicio();
    if (ano >= 2023)
        desde2023(c, l, ano);
    else if (ano >= 2019)
        ate2022(c, l, ano);
}

} // namespace carga
