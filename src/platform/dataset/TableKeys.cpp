/*
 * Queries Firebird's RDB$ system tables for the primary and unique constraints of one table. The
 * result has one row per key column, and a single pass both fills the primary key and groups the
 * columns by index, from which the single-column keys are then picked.
 */
#include "platform/dataset/TableKeys.h"

#include "platform/db/Statement.h"

#include <map>
#include <memory>

namespace ds {

TableKeys readTableKeys(fb::Connection& connection, fb::Transaction* transaction,
                        const QString& table)
{
    // Ordering by field position within each index keeps the columns of a composite key in their
    // declared order.
    const QString sql = QStringLiteral(
        "select trim(c.RDB$CONSTRAINT_TYPE), trim(c.RDB$INDEX_NAME), trim(s.RDB$FIELD_NAME)"
        " from RDB$RELATION_CONSTRAINTS c"
        " join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME"
        " where c.RDB$RELATION_NAME = :TABELA"
        " and c.RDB$CONSTRAINT_TYPE in ('PRIMARY KEY', 'UNIQUE')"
        " order by c.RDB$INDEX_NAME, s.RDB$FIELD_POSITION");
    auto statement = transaction ? std::make_unique<fb::Statement>(*transaction, sql)
                                 : std::make_unique<fb::Statement>(connection, sql);
    statement->bind("TABELA", table);
    TableKeys keys;
    std::map<QString, QStringList> columnsOf; // unique constraints by index
    while (statement->fetch()) {
        const QString column = statement->value(2).toString();
        if (statement->value(0).toString() == QLatin1String("PRIMARY KEY"))
            keys.primaryKey << column;
        // Primary key columns are grouped too: PRIMARY KEY (ID) also puts ID into uniqueColumns,
        // while PRIMARY KEY (A, B) adds neither.
        columnsOf[statement->value(1).toString()] << column;
    }
    for (const auto& [index, columns] : columnsOf)
        if (columns.size() == 1)
            keys.uniqueColumns << columns.front();
    return keys;
}

} // namespace ds
