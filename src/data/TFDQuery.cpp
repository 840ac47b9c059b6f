/*
 * Relaxes the key-field rules on a query's definitions and fields once the base class has filled
 * them in, and only while keyFieldRulesOn() answers true.
 */
#include "data/TFDQuery.h"

#include "data/DesignSwitches.h"

namespace {

bool isKeyName(const QString& name)
{
    return name.toUpper().startsWith(QLatin1String("PK_"));
}

bool isEntityName(const QString& name)
{
    return name.toUpper() == QLatin1String("DB");
}

} // namespace

void TFDQuery::initFieldDefsHook(std::vector<ds::FieldDef>& defs)
{
    ds::Query::initFieldDefsHook(defs);
    if (!keyFieldRulesOn())
        return;
    for (ds::FieldDef& def : defs)
        if (isKeyName(def.name) || isEntityName(def.name))
            def.required = false;
}

void TFDQuery::setFieldAttributes(ds::Field& field, const ds::ColumnInfo& column)
{
    ds::Query::setFieldAttributes(field, column);
    if (!keyFieldRulesOn() || !isKeyName(field.name()))
        return;
    // Only PK_ fields lose the key flag; an entity field DB keeps the flags the base class gave
    // it.
    field.setProviderFlags(field.providerFlags() & ~ds::InKey);
    field.setUnique(false);
}

void SetSQLText(ds::Query* query, const QString& text)
{
    if (query)
        query->setSql(text);
}
