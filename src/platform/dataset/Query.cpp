/*
 * Opening runs the statement, reads the rows into a new store and activates the dataset only once
 * that store is filled. On the way the catalogue's keys are looked up for each source table; they
 * become the provider flags by which the resolver later finds a row. Applying hands the pending
 * changes to resolveChanges and keeps its errors for the caller. The SQL text has to be set before
 * its parameters, since setting a name the text does not have throws.
 */
#include "platform/dataset/Query.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/KeyFieldRules.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/db/Transaction.h"

namespace ds {

namespace {

struct TypeMap
{
    fb::FieldType from;
    FieldType to;
};

constexpr TypeMap kTypes[] = {
    {fb::FieldType::Char, FieldType::String},     {fb::FieldType::VarChar, FieldType::String},
    {fb::FieldType::Octets, FieldType::Blob},     {fb::FieldType::SmallInt, FieldType::Integer},
    {fb::FieldType::Integer, FieldType::Integer}, {fb::FieldType::BigInt, FieldType::LargeInt},
    {fb::FieldType::Numeric, FieldType::Fixed},   {fb::FieldType::Float, FieldType::Float},
    {fb::FieldType::Double, FieldType::Float},    {fb::FieldType::Date, FieldType::Date},
    {fb::FieldType::Time, FieldType::Time},       {fb::FieldType::Timestamp, FieldType::DateTime},
    {fb::FieldType::Boolean, FieldType::Boolean}, {fb::FieldType::TextBlob, FieldType::Memo},
    {fb::FieldType::BinaryBlob, FieldType::Blob},
};

// Digits of a NUMERIC by the bytes the engine holds it in.
int precisionOf(int bytes)
{
    // 2 bytes give 4 digits, 4 give 9 and 8 give 18: the digits that fit a signed integer of that
    // width whatever their value.
    return bytes <= 2 ? 4 : bytes <= 4 ? 9 : 18;
}

} // namespace

FieldDef fieldDefFromColumn(const fb::Column& column)
{
    FieldDef def;
    def.name = column.name;
    // A type absent from the table would stay String, the default of FieldDef.
    for (const TypeMap& t : kTypes)
        if (t.from == column.type)
            def.type = t.to;
    if (def.type == FieldType::String)
        def.size = column.size;
    if (def.type == FieldType::Fixed) {
        def.size = precisionOf(column.size);
        def.scale = column.scale;
    }
    def.required = requiredForColumn(column.name, column.nullable);
    if (!column.relation.isEmpty()) { // an expression names no table, only its function
        def.originTable = column.relation;
        def.originField = column.field;
    }
    return def;
}

Query::Query(fb::Connection* connection) : connection_(connection) {}

Query::~Query() = default;

void Query::setConnection(fb::Connection* connection)
{
    // The cached keys describe the tables of the old connection, so they go with it; setting the
    // same connection again leaves the query open.
    if (connection != connection_) {
        close();
        keys_.clear();
    }
    connection_ = connection;
}

void Query::setSql(const QString& sql)
{
    close();
    sql_ = sql;
    params_.assignNames(fb::parseParameters(sql).names);
}

std::unique_ptr<fb::Statement> Query::prepare() const
{
    if (!connection_)
        throw DatabaseError(QStringLiteral("%1: conexão não informada").arg(name()));
    if (transaction_)
        return std::make_unique<fb::Statement>(*transaction_, sql_);
    return std::make_unique<fb::Statement>(*connection_, sql_);
}

void Query::bindParameters(fb::Statement& statement) const
{
    // Goes by the statement's own names, so one missing from params_ is bound as null instead of
    // throwing as byName would.
    for (const QString& name : statement.parameterNames()) {
        const Param* param = params_.find(name);
        statement.bind(name, param ? param->value : QVariant());
    }
}

std::vector<ColumnInfo> Query::describe(const std::vector<fb::Column>& columns)
{
    std::vector<ColumnInfo> result;
    for (const fb::Column& column : columns) {
        ColumnInfo info{column};
        if (!column.relation.isEmpty() && !column.field.isEmpty()) {
            // Several columns of one table share a single catalogue read, and reopening the query
            // reuses it.
            auto it = keys_.find(column.relation);
            if (it == keys_.end())
                it = keys_
                         .emplace(column.relation,
                                  readTableKeys(*connection_, transaction_, column.relation))
                         .first;
            info.inPrimaryKey = it->second.primaryKey.contains(column.field);
            info.unique = it->second.uniqueColumns.contains(column.field);
        }
        result.push_back(info);
    }
    return result;
}

void Query::open()
{
    // An open query is not run again: new parameter values take effect only after a close.
    if (active())
        return;
    beforeOpenHook();
    // Prepared after the hook, so that a hook can still change the text or the parameters.
    std::unique_ptr<fb::Statement> statement = prepare();
    if (!statement->returnsRows())
        throw DatabaseError(QStringLiteral("%1: a instrução não devolve registros").arg(name()));
    bindParameters(*statement);
    statement->execute();

    // Filled apart from the dataset: if a fetch throws, the query has not been activated with half
    // its rows.
    auto store = std::make_shared<Store>();
    std::vector<ColumnInfo> columns = describe(statement->columns());
    for (const ColumnInfo& info : columns)
        store->defs.push_back(fieldDefFromColumn(info.column));
    initFieldDefsHook(store->defs);
    while (statement->fetch()) {
        auto record = std::make_shared<Record>();
        record->values.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            record->values.push_back(statement->value(static_cast<int>(i)));
        store->records.push_back(std::move(record));
    }
    statement.reset();
    // Set ahead of the activation because createFieldsHook reads columns_.
    columns_ = std::move(columns);
    activate(std::move(store));
    // The local store has been moved from and hides the method of the same name, hence this->.
    for (const RecordPtr& record : this->store().records)
        calculate(*record);
    afterOpenHook();
    // Comes after the hook, so open ends on the first row wherever the hook moved.
    first();
}

void Query::createFieldsHook()
{
    for (int i = 0; i < fieldCount(); ++i) {
        Field& f = field(i);
        // A calculated or unbound field has number 0, which gives -1 here and leaves its
        // attributes alone.
        const int column = f.fieldNo() - 1;
        if (column >= 0 && static_cast<size_t>(column) < columns_.size())
            setFieldAttributes(f, columns_[static_cast<size_t>(column)]);
    }
}

void Query::setFieldAttributes(Field& field, const ColumnInfo& column)
{
    field.setProviderFlags(InUpdate | InWhere | (column.inPrimaryKey ? InKey : NoProviderFlags));
    field.setUnique(column.unique);
    // "PK_ID" ends with InUpdate | InWhere. If no other column of the table is a key, the resolver
    // then matches the row on its compared columns.
    if (keyFieldRulesEnabled() && isKeyFieldName(field.name())) {
        field.setProviderFlags(field.providerFlags() & ~InKey);
        field.setUnique(false);
    }
}

void Query::execSql()
{
    std::unique_ptr<fb::Statement> statement = prepare();
    bindParameters(*statement);
    statement->execute();
    // Reached only when execute succeeds; after a failure the count of the previous run remains.
    rowsAffected_ = statement->affectedRows();
}

QString Query::updateTableName() const
{
    if (!updateTable_.isEmpty() || !active())
        return updateTable_;
    return originTable();
}

int Query::applyUpdates(int maxErrors)
{
    checkBrowseMode();
    errors_.clear();
    const std::vector<Record*> changes = pendingChanges();
    // With nothing pending the call succeeds even without a connection.
    if (changes.empty())
        return 0;
    if (!connection_)
        throw DatabaseError(QStringLiteral("%1: conexão não informada").arg(name()));
    ApplyResult result = resolveChanges(*connection_, transaction_, updateTableName(),
                                        resolveFields(), changes, maxErrors, {});
    errors_ = std::move(result.errors);
    // The errors stay readable after this call, so they keep no pointer to rows the dataset may
    // have dropped by then.
    for (UpdateError& error : errors_)
        error.record = nullptr;
    // After an error the written rows may have been rolled back, so values returned for them must
    // not reach the dataset.
    if (errors_.empty())
        storeReturned(result);
    return static_cast<int>(errors_.size());
}

} // namespace ds
