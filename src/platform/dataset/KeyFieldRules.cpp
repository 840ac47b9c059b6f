/*
 * Name tests combined with one process-wide switch decide whether nullability and index flags are
 * taken as given or relaxed.
 */
#include "platform/dataset/KeyFieldRules.h"

#include "platform/dataset/Index.h"

#include <atomic>

namespace ds {

namespace {
// Atomic, so one thread may flip the switch while others read it.
std::atomic<bool> rulesOn{true};
}

void setKeyFieldRulesEnabled(bool enabled)
{
    rulesOn = enabled;
}

bool keyFieldRulesEnabled()
{
    return rulesOn;
}

bool isKeyFieldName(const QString& name)
{
    return name.startsWith(QLatin1String("PK_"));
}

bool isEntityFieldName(const QString& name)
{
    return name.trimmed().toUpper() == QLatin1String("DB");
}

bool requiredForColumn(const QString& name, bool nullable)
{
    if (nullable)
        return false;
    return !(keyFieldRulesEnabled() && (isKeyFieldName(name) || isEntityFieldName(name)));
}

unsigned allowedIndexOptions(const QString& indexName, unsigned options)
{
    // Just these two bits are cleared: "PK_X" with IxPrimary | IxDescending keeps IxDescending.
    if (keyFieldRulesEnabled() && (isKeyFieldName(indexName) || isEntityFieldName(indexName)))
        return options & ~(IxPrimary | IxUnique);
    return options;
}

} // namespace ds
