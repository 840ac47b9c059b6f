#pragma once

#include <QString>
#include <QStringList>

namespace fb {
class Connection;
class Transaction;
} // namespace fb

namespace ds {

// The primary key of a table and the columns that alone form a primary or unique key, as the
// database catalogue declares them.
struct TableKeys
{
    QStringList primaryKey;
    QStringList uniqueColumns;
};

TableKeys readTableKeys(fb::Connection& connection, fb::Transaction* transaction,
                        const QString& table);

} // namespace ds
