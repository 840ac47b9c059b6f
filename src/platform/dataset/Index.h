#pragma once

#include "platform/dataset/FieldDef.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ds {

enum IndexOption : unsigned {
    IxPrimary = 1u << 0,
    IxUnique = 1u << 1,
    IxDescending = 1u << 2,      // every field descending
    IxCaseInsensitive = 1u << 3, // every text field folding a to z
};
using IndexOptions = unsigned;

// A named index of a dataset: fields "A;B", with the fields listed in descFields sorted
// descending and those in caseInsFields compared without regard to case.
struct IndexDef
{
    QString name;
    QString fields;
    QString descFields;
    QString caseInsFields;
    IndexOptions options = 0;
};

// "A; B ;C" as its names, blanks trimmed, empty parts dropped.
QStringList splitFieldNames(const QString& names);

// An index resolved against the columns of a dataset.
struct KeySpec
{
    struct Part
    {
        int column;
        bool descending;
        bool caseInsensitive;
        FieldType type;
        int size;
        int scale;
    };
    std::vector<Part> parts;
    bool empty() const { return parts.empty(); }
};

} // namespace ds
