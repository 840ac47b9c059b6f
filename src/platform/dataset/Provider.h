#pragma once

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Params.h"
#include "platform/dataset/Resolver.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ds {

class Query;

// Feeds client datasets from a query and writes their change logs back to its table, in the
// query's transaction or the connection's (see resolveChanges).
class Provider
{
public:
    explicit Provider(Query& query) : query_(query) {}

    Query& query() const { return query_; }
    void setBeforeUpdateRecord(BeforeUpdateRecord hook) { beforeUpdateRecord_ = std::move(hook); }
    // The table written; by default that of the first column that has one.
    void setUpdateTableName(const QString& table) { table_ = table; }

    // The parameter names of the command text, or of the query's own text when it is empty.
    QStringList parameterNames(const QString& commandText) const;
    // Runs the command text (the query's own when empty) with the parameters and returns every
    // row with the field definitions and flags of the query's fields; the query ends closed.
    DataPacket getData(const QString& commandText, const Params& params);
    ApplyResult apply(const std::vector<ResolveField>& fields, const std::vector<Record*>& changes,
                      int maxErrors);

private:
    Query& query_;
    BeforeUpdateRecord beforeUpdateRecord_;
    QString table_;
};

} // namespace ds
