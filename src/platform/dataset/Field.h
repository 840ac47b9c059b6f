#pragma once

#include "platform/dataset/FieldDef.h"

#include <QString>
#include <QVariant>

namespace ds {

class DataSet;

// A field of a dataset: its attributes and the value of the dataset's current row.
class Field
{
public:
    Field(DataSet& owner, FieldDef def, bool persistent);

    const QString& name() const { return def_.name; }
    FieldType type() const { return def_.type; }
    int size() const { return def_.size; }
    int scale() const { return def_.scale; }
    FieldKind kind() const { return def_.kind; }
    const QString& originTable() const { return def_.originTable; }
    const QString& originField() const { return def_.originField; }
    const FieldDef& attributes() const { return def_; }

    bool required() const { return def_.required; }
    void setRequired(bool on) { def_.required = on; }
    bool readOnly() const { return def_.readOnly; }
    void setReadOnly(bool on) { def_.readOnly = on; }
    bool unique() const { return def_.unique; }
    void setUnique(bool on) { def_.unique = on; }
    ProviderFlags providerFlags() const { return def_.providerFlags; }
    void setProviderFlags(ProviderFlags flags) { def_.providerFlags = flags; }

    DataSet* dataSet() const { return owner_; }
    // 1-based column of a data field in its dataset's data; 0 for a calculated or unbound one.
    int fieldNo() const;

    QVariant value() const;
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }
    bool isNull() const;
    QString asString() const;
    // The value before the row's first change since the change log was last merged.
    QVariant oldValue() const;

private:
    friend class DataSet;
    DataSet* owner_;
    FieldDef def_;
    int column_ = -1;
    bool persistent_;
};

} // namespace ds
