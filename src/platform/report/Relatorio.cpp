#include "platform/report/Relatorio.h"

#include <cmath>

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
    if (i < 0 || linha >= linhas.size() || i >= linhas[linha].size())
        return {};
    return linhas[linha][i];
}

QString formataValor(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    bool ok = false;
    const double numero = valor.toDouble(&ok);
    if (!ok)
        return {};
    // Cents as an integer, so that the thousands grouping never meets a rounding tail.
    const long long centavos = std::llround(std::fabs(numero) * 100.0);
    QString inteiro = QString::number(centavos / 100);
    for (int i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, QLatin1Char('.'));
    const QString texto = inteiro + QLatin1Char(',') +
                          QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
    return numero < 0 && centavos != 0 ? QLatin1Char('-') + texto : texto;
}

double soma(const Dados& dados, const QString& campo, size_t inicio, size_t fim)
{
    const int i = dados.indice(campo);
    if (i < 0)
        return 0;
    long long centavos = 0;
    for (size_t linha = inicio; linha < fim && linha < dados.linhas.size(); ++linha)
        if (i < dados.linhas[linha].size())
            centavos += std::llround(dados.linhas[linha][i].toDouble() * 100.0);
    return static_cast<double>(centavos) / 100.0;
}

} // namespace rpt
