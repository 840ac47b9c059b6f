#include "data/Helpers.h"

#include "platform/text/Convert.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

QString SomenteDigitos(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

QVariant SeVariant(bool flag, const QVariant& first, const QVariant& second)
{
    return flag ? first : second;
}

QString QuebraLinha()
{
    return QStringLiteral("\r");
}

QString RepeteCaractere(int count, QChar character)
{
    return count > 0 ? QString(count, character) : QString();
}

QString Direita(const QString& text, int n)
{
    return text.size() <= n ? text : text.right(std::max(n, 0));
}

QString ZerosEsquerda(qint64 value, int width)
{
    const QString digits = QString::number(value);
    const QString padded =
        RepeteCaractere(width - static_cast<int>(digits.size()), QLatin1Char('0')) + digits;
    return Direita(padded, width);
}

QString TrocaEspacos(const QString& text)
{
    return QString(text).replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString VersaoExe()
{
    // The version the build gives the application; a missing part counts as 0.
    const QString version =
        QCoreApplication::instance() ? QCoreApplication::applicationVersion() : QString();
    QStringList parts = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    QStringList numbers;
    for (int i = 0; i < 4; ++i)
        numbers << QString::number(i < parts.size() ? parts[i].toUInt() & 0xffff : 0);
    return numbers.join(QLatin1Char('.'));
}

int UltimoDiaMes(int month, int year)
{
    // The day before the first day of the next month.
    const QDate next = month >= 12  ? QDate(year + 1, 1, 1)
                       : month <= 0 ? QDate(year, 1, 1)
                                    : QDate(year, month + 1, 1);
    return next.addDays(-1).day();
}

double Arredonda(double value, int decimals)
{
    const QString rounded = text::formatFixed(value, decimals, QLatin1Char('.'));
    bool ok = false;
    const double back = rounded.toDouble(&ok);
    if (!ok)
        throw text::ConversionError::invalidFloat(rounded);
    return back;
}
