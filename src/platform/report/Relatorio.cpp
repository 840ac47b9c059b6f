/*
 * Looks up report fields by name and turns their values into printed amounts and column sums.
 * Formatting and summing both go through one conversion to whole cents, so a sum adds the amounts
 * as they print. Values that give no cents print as empty text and add nothing to a sum.
 */
#include "platform/report/Relatorio.h"

#include "platform/text/Convert.h"
#include "platform/text/Decimal.h"

#include <cmath>
#include <optional>

namespace rpt {

int Dados::indice(const QString& campo) const
{
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Dados::valor(size_t linha, const QString& campo) const
{
    const int i = indice(campo);
    // A row may hold fewer values than there are fields; its missing ones read as invalid.
    if (i < 0 || linha >= linhas.size() || i >= linhas[linha].size())
        return {};
    return linhas[linha][i];
}

namespace {

// The value in cents, rounded on its 18-digit decimal form, halves away from zero; none for
// null and non-numeric values.
std::optional<long long> centavos(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return std::nullopt;
    if (valor.metaType() == QMetaType::fromType<text::Decimal>())
        return valor.value<text::Decimal>().rescaled(2).units();
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    if (!ok || !std::isfinite(numero))
        return std::nullopt;
    // Dropping the point leaves the cents: -0.5 becomes "-0.50", then "-050", then -50. A number
    // too large for long long fails the parse and yields none.
    const QString fixo = text::formatFixed(numero, 2, QLatin1Char('.')).remove(QLatin1Char('.'));
    const long long resultado = fixo.toLongLong(&ok);
    return ok ? std::optional<long long>(resultado) : std::nullopt;
}

} // namespace

QString formataValor(const QVariant& valor)
{
    const std::optional<long long> valorCentavos = centavos(valor);
    if (!valorCentavos)
        return {};
    const long long absoluto = *valorCentavos < 0 ? -*valorCentavos : *valorCentavos;
    QString inteiro = QString::number(absoluto / 100);
    // Works from the right, so earlier insertions don't shift later positions: "1234567" becomes
    // "1234.567", then "1.234.567".
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, QLatin1Char('.'));
    const QString texto = inteiro + QLatin1Char(',') +
                          QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
    // The sign comes from the cents, since -50 / 100 loses it; -0.001 rounds to zero and prints
    // "0,00".
    return *valorCentavos < 0 ? QLatin1Char('-') + texto : texto;
}

double soma(const Dados& dados, const QString& campo, size_t inicio, size_t fim)
{
    const int i = dados.indice(campo);
    if (i < 0)
        return 0;
    long long total = 0;
    // Each value is rounded before it is added: 0.004 twice sums to 0, not 0.01.
    for (size_t linha = inicio; linha < fim && linha < dados.linhas.size(); ++linha)
        if (i < dados.linhas[linha].size())
            total += centavos(dados.linhas[linha][i]).value_or(0);
    return static_cast<double>(total) / 100.0;
}

} // namespace rpt
