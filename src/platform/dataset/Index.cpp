/*
 * Splits a field list in its written order and keeps duplicates, so "A;;B" gives A and B.
 */
#include "platform/dataset/Index.h"

namespace ds {

QStringList splitFieldNames(const QString& names)
{
    QStringList result;
    for (const QString& part : names.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            result << name;
    }
    return result;
}

} // namespace ds
