/*
 * A field stores its attributes and column number but no value: each read or write passes the
 * field itself to the owning dataset, which finds the value.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Values.h"

namespace ds {

Field::Field(DataSet& owner, FieldDef def, bool persistent)
    : owner_(&owner), def_(std::move(def)), persistent_(persistent)
{
}

int Field::fieldNo() const
{
    // column_ counts from 0 and stays -1 until bound, so column 0 gives 1.
    return def_.kind == FieldKind::Data && column_ >= 0 ? column_ + 1 : 0;
}

QVariant Field::value() const
{
    return owner_->fieldValue(*this);
}

void Field::setValue(const QVariant& value)
{
    owner_->setFieldValue(*this, value);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    return displayText(value());
}

QVariant Field::oldValue() const
{
    return owner_->fieldOldValue(*this);
}

} // namespace ds
