/*
 * Looks parameters up by a linear scan and rebuilds the list when the command text changes, so
 * pointers and references from find or byName do not survive assignNames.
 */
#include "platform/dataset/Params.h"

#include "platform/dataset/DatabaseError.h"

namespace ds {

Param* Params::find(const QString& name)
{
    for (Param& param : items_)
        if (param.name.compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    return nullptr;
}

const Param* Params::find(const QString& name) const
{
    return const_cast<Params*>(this)->find(name);
}

Param& Params::byName(const QString& name)
{
    if (Param* param = find(name))
        return *param;
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void Params::assignNames(const QStringList& names)
{
    std::vector<Param> items;
    for (const QString& name : names) {
        // Searches the old list, which therefore has to stay intact until the new one is complete.
        const Param* old = find(name);
        items.push_back({name, old ? old->value : QVariant()});
    }
    items_ = std::move(items);
}

} // namespace ds
