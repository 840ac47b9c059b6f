#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Params.h"
#include "platform/dataset/Resolver.h"
#include "platform/dataset/TableKeys.h"
#include "platform/db/Statement.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace fb {
class Connection;
class Transaction;
} // namespace fb

namespace ds {

// A column of the open result with what the catalogue says of it.
struct ColumnInfo
{
    fb::Column column;
    bool inPrimaryKey = false;
    bool unique = false;
};

// A SELECT over a Firebird connection, fetched whole into memory. With cached updates its rows
// can be edited; applyUpdates writes the change log to the table by key and commitUpdates
// merges it once the caller's transaction committed.
class Query : public DataSet
{
public:
    explicit Query(fb::Connection* connection = nullptr);
    ~Query() override;

    void setConnection(fb::Connection* connection);
    fb::Connection* connection() const { return connection_; }
    // Statements run in this transaction when one is set, else as the connection decides.
    void setTransaction(fb::Transaction* transaction) { transaction_ = transaction; }
    fb::Transaction* transaction() const { return transaction_; }

    // Closes the query; the parameters follow the ":NAME" markers of the text.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    Params& params() { return params_; }
    void setParam(const QString& name, const QVariant& value) { params_.setValue(name, value); }

    // Runs the SELECT and reads every row; a parameter without a value is null.
    void open();
    // Runs a statement that returns no rows.
    void execSql();
    qint64 rowsAffected() const { return rowsAffected_; }

    void setCachedUpdates(bool on) { cachedUpdates_ = on; }
    bool cachedUpdates() const { return cachedUpdates_; }
    // The table written by applyUpdates; by default that of the first column that has one.
    void setUpdateTableName(const QString& table) { updateTable_ = table; }
    QString updateTableName() const;

    // Returns the number of rows the database refused; the change log stays as it was, inserted
    // rows taking the columns the database returned once every row succeeded.
    int applyUpdates(int maxErrors = -1);
    const std::vector<UpdateError>& updateErrors() const { return errors_; }
    void commitUpdates() { mergeChangeLog(); }

    const std::vector<ColumnInfo>& columns() const { return columns_; }

protected:
    // After the field definitions were built from the result columns.
    virtual void initFieldDefsHook(std::vector<FieldDef>& defs) { (void)defs; }
    // The provider flags and unique attribute of a field from its column.
    virtual void setFieldAttributes(Field& field, const ColumnInfo& column);
    void createFieldsHook() override;
    bool canModify() const override { return cachedUpdates_ && DataSet::canModify(); }

private:
    std::unique_ptr<fb::Statement> prepare() const;
    void bindParameters(fb::Statement& statement) const;
    std::vector<ColumnInfo> describe(const std::vector<fb::Column>& columns);

    fb::Connection* connection_;
    fb::Transaction* transaction_ = nullptr;
    QString sql_;
    Params params_;
    bool cachedUpdates_ = false;
    QString updateTable_;
    qint64 rowsAffected_ = 0;
    std::vector<ColumnInfo> columns_;
    std::map<QString, TableKeys> keys_; // by table, read once per connection
    std::vector<UpdateError> errors_;
};

// The field definition of a result column (required unless nullable, see KeyFieldRules).
FieldDef fieldDefFromColumn(const fb::Column& column);

} // namespace ds
