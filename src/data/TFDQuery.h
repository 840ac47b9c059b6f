#pragma once

#include "platform/dataset/Query.h"

// The query every data module uses: the key-field rules with names compared in upper case.
class TFDQuery : public ds::Query
{
public:
    using ds::Query::Query;

protected:
    // Key ("PK_...") and entity ("DB") definitions are not required.
    void initFieldDefsHook(std::vector<ds::FieldDef>& defs) override;
    // A key field is not part of the key of the generated updates, nor unique.
    void setFieldAttributes(ds::Field& field, const ds::ColumnInfo& column) override;
};

// Sets the query's command text when there is a query.
void SetSQLText(ds::Query* query, const QString& text);
