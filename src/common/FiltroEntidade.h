#pragma once

#include <QString>

// The entity filter of a multi-entity database: " [keyword ][alias.]DB = n " for an entity
// number of 0 or more, else an empty text. The registry, the translation and the verification
// objects build it from their own entity numbers.
inline QString filtroEntidade(int db, const QString& alias, const QString& tpFiltro)
{
    if (db < 0)
        return QString();
    QString prefix;
    if (!tpFiltro.trimmed().isEmpty())
        prefix = QLatin1Char(' ') + tpFiltro.trimmed() + QLatin1Char(' ');
    if (!alias.trimmed().isEmpty())
        prefix += alias.trimmed() + QLatin1Char('.');
    return QLatin1Char(' ') + prefix + QStringLiteral("DB = ") + QString::number(db) +
           QLatin1Char(' ');
}
