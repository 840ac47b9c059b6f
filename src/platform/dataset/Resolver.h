#pragma once

// Writes the change log of a dataset to its table: one INSERT, UPDATE or DELETE per changed row,
// with bound values, rows identified by their key fields.

#include "platform/dataset/FieldDef.h"
#include "platform/dataset/Store.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace fb {
class Connection;
class Transaction;
} // namespace fb

namespace ds {

enum class UpdateKind { Insert, Modify, Delete };

// A field as the resolver writes it.
struct ResolveField
{
    QString name;
    FieldType type = FieldType::String;
    ProviderFlags flags = InUpdate | InWhere;
    QString originTable;
    QString originField;
    int column = -1; // in the rows of the store
};

// One row about to be written. The before-update-record hook may change the provider flags of
// its fields (kept for the rest of that apply), or write the row itself and say so.
class UpdateRecord
{
public:
    UpdateRecord(UpdateKind kind, const QString& table, std::vector<ResolveField>& fields,
                 const Record& record);
    UpdateKind kind() const { return kind_; }
    const QString& tableName() const { return table_; }
    QVariant value(const QString& name) const;
    QVariant oldValue(const QString& name) const;
    ProviderFlags providerFlags(const QString& name) const;
    void setProviderFlags(const QString& name, ProviderFlags flags);
    bool applied() const { return applied_; }
    void setApplied(bool on) { applied_ = on; }

private:
    ResolveField& field(const QString& name) const;
    UpdateKind kind_;
    QString table_;
    std::vector<ResolveField>& fields_;
    const Record& record_;
    bool applied_ = false;
};

using BeforeUpdateRecord = std::function<void(UpdateRecord&)>;

// A row the database refused.
struct UpdateError
{
    UpdateKind kind = UpdateKind::Modify;
    QString message;
    long gdscode = 0;
    QVariantMap values;       // the row's values by field name
    Record* record = nullptr; // the dataset's row, for its reconcile handler; null afterwards
};

struct ApplyResult
{
    std::vector<UpdateError> errors;
    // Rows inserted, with the columns the database returned (key assigned by it included).
    std::vector<std::pair<Record*, std::vector<std::pair<int, QVariant>>>> returned;
};

// Applies the changes in order. A negative maxErrors sets no limit; otherwise the apply stops
// once the errors exceed it. The statements run in the given transaction, else in the
// connection's own when it is active, else in one started for the apply and committed only when
// every row succeeded.
ApplyResult resolveChanges(fb::Connection& connection, fb::Transaction* transaction,
                           const QString& table, std::vector<ResolveField> fields,
                           const std::vector<Record*>& changes, int maxErrors,
                           const BeforeUpdateRecord& beforeUpdateRecord);

} // namespace ds
