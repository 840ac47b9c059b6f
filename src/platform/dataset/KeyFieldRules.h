#pragma once

#include <QString>

namespace ds {

// The database assigns the surrogate keys (columns named "PK_...") and the entity column "DB"
// itself, so the datasets never insist on them: such columns are not required, a "PK_" column
// is not a key of the generated updates, and indexes named like them are neither unique nor
// primary. The application switches these rules off for developer runs.
void setKeyFieldRulesEnabled(bool enabled);
bool keyFieldRulesEnabled();

// "PK_" at the start of the name, case-sensitive.
bool isKeyFieldName(const QString& name);
// "DB" once trimmed and upper-cased.
bool isEntityFieldName(const QString& name);

// A column that does not allow nulls is required, unless the rules are on and it is a key or
// entity column.
bool requiredForColumn(const QString& name, bool nullable);

// Unique and primary flags an index of that name may carry: none for key and entity names while
// the rules are on.
unsigned allowedIndexOptions(const QString& indexName, unsigned options);

} // namespace ds
