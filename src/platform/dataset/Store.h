#pragma once

// The rows behind one or more cursors (a dataset and its clones).

#include "platform/dataset/FieldDef.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace ds {

enum class RowState { Unmodified, Inserted, Modified, Deleted };

struct Record
{
    std::vector<QVariant> values;
    std::vector<QVariant> original; // values before the first change (modified and deleted rows)
    RowState state = RowState::Unmodified;
    quint64 changeOrder = 0; // when the row entered the change log
};
using RecordPtr = std::shared_ptr<Record>;

struct Store
{
    std::vector<FieldDef> defs;
    std::vector<RecordPtr> records; // natural order; deleted rows stay until the log is merged
    quint64 version = 0;            // grows with every change of rows or order
    quint64 nextChange = 1;

    int column(const QString& name) const
    {
        for (size_t i = 0; i < defs.size(); ++i)
            if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        return -1;
    }
};

} // namespace ds
