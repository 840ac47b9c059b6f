/*
 * Builds one map of amounts per line kind, by one of two routes. The literal route runs a
 * statement per kind and reads its single row; the grouped route starts every line at zero and
 * adds each row to the lines that its T columns flag. The choice is made in porAno, which the
 * public functions share, and inscritos then adds the year-end columns in a second grouped pass.
 */
#include "vizid/CargaRestosPorFonte.h"

#include "platform/db/Statement.h"
#include "vizid/GeraBimestralRegras.h"
#include "vizid/GeraBimestralSQLLinhasFixas.h"

#include <functional>
#include <stdexcept>

namespace restosfonte {

namespace {

constexpr int kTipos = kTiposLinhaFonte; // the lines of each section
constexpr int kAnos = 12;                // inscription years, from the exercise before back
const text::Decimal kZero(0, 2);

QString coluna(int v)
{
    return QStringLiteral("V%1").arg(v);
}

// The columns of the per-year pairs from V<primeira>: processed, unprocessed, then three
// numbers further per year.
QStringList colunasPorAno(int primeira)
{
    QStringList colunas;
    // From 3 this gives V3, V4, V6, V7 and so on up to V36, V37; the third number of each step
    // (V5, V8) is not a column here.
    for (int j = 0; j < kAnos; ++j)
        colunas << coluna(primeira + 3 * j) << coluna(primeira + 3 * j + 1);
    return colunas;
}

text::Decimal decimalDe(const QVariant& valor)
{
    // A null, such as a sum over no rows, counts as zero, so that the callers can add without
    // checking.
    if (valor.isNull())
        return kZero;
    if (valor.typeId() == qMetaTypeId<text::Decimal>())
        return valor.value<text::Decimal>();
    bool ok = false;
    const qlonglong inteiro = valor.toLongLong(&ok);
    if (!ok)
        throw std::logic_error("amount column that is no exact number");
    return text::Decimal::fromInt(inteiro);
}

std::vector<Valores> linhasVazias(const QStringList& colunas)
{
    Valores zeros;
    // Every line gets every column beforehand, so a kind that no grouped row touches still shows
    // zeros instead of lacking keys.
    for (const QString& c : colunas)
        zeros[c] = kZero;
    return std::vector<Valores>(kTipos, zeros);
}

// Each line's own statement, its single row read into the given columns.
std::vector<Valores> porLinha(fb::Connection& conexao, const QStringList& colunas,
                              const std::function<QString(int)>& sql)
{
    std::vector<Valores> linhas(kTipos);
    // Kinds count from 1 and the vector from 0: kind 1 is at index 0, here and in paraCadaTipo.
    for (int tipo = 1; tipo <= kTipos; ++tipo) {
        fb::Statement st(conexao, sql(tipo));
        if (!st.fetch())
            throw std::logic_error("a line statement returned no row");
        for (const QString& c : colunas)
            linhas[tipo - 1][c] = decimalDe(st.value(c));
    }
    return linhas;
}

// Calls f(line index) for every line kind the grouped row's source is of.
void paraCadaTipo(const fb::Statement& st, const std::function<void(int)>& f)
{
    // A row flagged for several kinds counts in full in each of them; one with no flag at 1 adds
    // nothing.
    for (int tipo = 1; tipo <= kTipos; ++tipo)
        if (st.value(QStringLiteral("T%1").arg(tipo)).toInt() == 1)
            f(tipo - 1);
}

// Spreads the rows of a grouped per-year statement over the lines: a row of inscription year
// E-1-j goes to the pair of year j, processed first.
void espalhaPorAno(std::vector<Valores>& linhas, fb::Connection& conexao, const QString& sql,
                   const geracaosql::Periodo& p, int primeira)
{
    fb::Statement st(conexao, sql);
    while (st.fetch()) {
        const QVariant ano = st.value(QStringLiteral("ANO"));
        const QString rproc = st.value(QStringLiteral("RPROC")).toString();
        // Without a year, or with a kind other than S or N, a row has no column to go to.
        if (ano.isNull() || (rproc != QLatin1String("S") && rproc != QLatin1String("N")))
            continue;
        // For exercise 2024, year 2023 gives 0 and 2012 gives 11; 2024 (-1) and 2011 (12) fall
        // outside the columns and are dropped.
        const int j = p.ano - 1 - ano.toInt();
        if (j < 0 || j >= kAnos)
            continue;
        // With primeira 3, a row of j = 1 and kind N goes to 3 + 3 + 1, V7; kind S goes to V6.
        const QString destino = coluna(primeira + 3 * j + (rproc == QLatin1String("N") ? 1 : 0));
        const text::Decimal valor = decimalDe(st.value(QStringLiteral("VALOR")));
        // Added, not assigned: rows of different sources can meet in the same line and year.
        paraCadaTipo(st, [&](int linha) { linhas[linha][destino] += valor; });
    }
}

std::vector<Valores> porAno(fb::Connection& conexao, const geracaosql::Periodo& p, int primeira,
                            const QString& agrupada, const std::function<QString(int)>& porLinhaSql,
                            FormaCarga forma, const QStringList& outrasColunas = {})
{
    // Both routes take their columns from this one list, so their maps have the same keys.
    const QStringList colunas = outrasColunas + colunasPorAno(primeira);
    if (forma == FormaCarga::Literal)
        return porLinha(conexao, colunas, porLinhaSql);
    std::vector<Valores> linhas = linhasVazias(colunas);
    espalhaPorAno(linhas, conexao, agrupada, p, primeira);
    return linhas;
}

} // namespace

std::vector<Valores> inscritos(fb::Connection& conexao, const geracaosql::Periodo& p,
                               bool fimDoExercicio, FormaCarga forma)
{
    // The payables left at the exercise's end are known only at its end.
    const QStringList fim = fimDoExercicio ? QStringList{coluna(0), coluna(1)} : QStringList();
    // The yearly pairs start at V3 because V0 and V1 are kept for the year-end payables.
    std::vector<Valores> linhas = porAno(
        conexao, p, 3, geracaosql::rapInscritosAgrupado(p),
        [&](int tipo) { return geracaosql::rapInscritos(p, tipo); }, forma, fim);
    // The literal route has already read V0 and V1 with the other columns. Before the exercise's
    // end the maps have no such keys at all, not zeros.
    if (forma == FormaCarga::Literal || !fimDoExercicio)
        return linhas;
    fb::Statement st(conexao, geracaosql::aPagarNoFimDoAnoAgrupado());
    // These rows have no year: both amounts go straight to the fixed columns, on top of the zeros
    // that porAno put there.
    while (st.fetch()) {
        const text::Decimal processado = decimalDe(st.value(QStringLiteral("PROCESSADO")));
        const text::Decimal naoProcessado = decimalDe(st.value(QStringLiteral("NPROCESSADO")));
        paraCadaTipo(st, [&](int linha) {
            linhas[linha][coluna(0)] += processado;
            linhas[linha][coluna(1)] += naoProcessado;
        });
    }
    return linhas;
}

std::vector<Valores> pagos(fb::Connection& conexao, const geracaosql::Periodo& p, FormaCarga forma)
{
    // V0 and V1 are here the pair of the year before the exercise, not the year-end payables they
    // hold in inscritos.
    return porAno(
        conexao, p, 0, geracaosql::rapPagosAgrupado(p),
        [&](int tipo) { return geracaosql::rapPagos(p, tipo); }, forma);
}

std::vector<Valores> canceladosPrescritos(fb::Connection& conexao, const geracaosql::Periodo& p,
                                          FormaCarga forma)
{
    // Same column layout as pagos; only the statements differ.
    return porAno(
        conexao, p, 0, geracaosql::rapCancelPresAgrupado(p),
        [&](int tipo) { return geracaosql::rapCancelPres(p, tipo); }, forma);
}

} // namespace restosfonte
