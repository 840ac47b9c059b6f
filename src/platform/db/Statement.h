#pragma once

#include "platform/db/Error.h"
#include "platform/db/SqlText.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace fb {

class Connection;
class Transaction;

enum class FieldType {
    Char,      // CHAR(n): QString, trailing blanks removed
    VarChar,   // VARCHAR(n): QString
    Octets,    // CHAR/VARCHAR of character set OCTETS: QByteArray
    SmallInt,  // int
    Integer,   // int
    BigInt,    // qlonglong
    Numeric,   // text::Decimal, exact
    Float,     // double
    Double,    // double
    Date,      // QDate
    Time,      // QTime
    Timestamp, // QDateTime
    Boolean,   // bool
    TextBlob,  // QString, read whole
    BinaryBlob // QByteArray, read whole
};

struct Column
{
    QString name;     // the label of the select list (alias when given)
    QString field;    // the underlying column name, when there is one
    QString relation; // the table it comes from, when there is one
    FieldType type = FieldType::VarChar;
    int size = 0;  // characters for text, bytes otherwise
    int scale = 0; // decimals of NUMERIC/DECIMAL
    bool nullable = true;
};

// A prepared statement. On a Transaction it runs there; on a Connection it joins the connection's
// own transaction when that is active and otherwise commits on its own (after execute, or when
// the cursor of a select is exhausted or closed).
//
// Parameters are ":NAME" markers bound by name (the same name twice is one value) or '?' markers
// bound by position; a null QVariant binds NULL.
class Statement
{
public:
    // Raw leaves the text as it is: no markers, as PSQL bodies use ":name" for their variables.
    enum Parsing { Named, Raw };
    Statement(Transaction& transaction, const QString& sql, Parsing parsing = Named);
    Statement(Connection& connection, const QString& sql, Parsing parsing = Named);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QStringList& parameterNames() const { return parsed_.names; }
    Statement& bind(const QString& name, const QVariant& value);
    Statement& bind(int index, const QVariant& value); // 0-based, in order of first appearance
    void clearBindings();

    // Runs the statement; a select opens its cursor, EXECUTE PROCEDURE keeps its one output row.
    void execute();
    // The next row; executes first when the statement has not run since its last binding.
    bool fetch();
    bool fetchOne() { return fetch(); }
    // Closes the cursor (committing a statement that commits on its own).
    void close();

    bool returnsRows() const;
    const std::vector<Column>& columns() const { return columns_; }
    int columnIndex(const QString& name) const; // -1 when absent; case-insensitive
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    bool isNull(const QString& name) const { return value(name).isNull(); }
    // Rows inserted, updated or deleted by the last execute.
    qint64 affectedRows() const { return affected_; }

private:
    void prepare(const QString& sql, Parsing parsing);
    Transaction& activeTransaction();
    void finishOwnTransaction(bool success);
    void readRow();

    Connection& connection_;
    Transaction* transaction_ = nullptr;          // the caller's, or the connection's own
    std::unique_ptr<Transaction> ownTransaction_; // when the statement commits on its own
    ParsedSql parsed_;
    std::vector<std::optional<QVariant>> bindings_;
    std::vector<Column> columns_;
    std::vector<QVariant> row_;
    Firebird::IStatement* statement_ = nullptr;
    Firebird::IMessageMetadata* outputMeta_ = nullptr;
    Firebird::IResultSet* cursor_ = nullptr;
    std::vector<unsigned char> outputBuffer_;
    unsigned type_ = 0;
    bool executed_ = false;
    bool pendingRow_ = false; // EXECUTE PROCEDURE: the output row not yet fetched
    qint64 affected_ = 0;
};

} // namespace fb
