#pragma once

#include <QString>

namespace ds {

// The stored form of each type: String and Memo QString, Integer int, LargeInt qlonglong, Float
// double, Fixed text::Decimal, Boolean bool, Date QDate, Time QTime, DateTime QDateTime, Blob
// QByteArray. A null value is an invalid QVariant; an empty text is not null.
enum class FieldType {
    String,
    Integer,
    LargeInt,
    Float,
    Fixed,
    Boolean,
    Date,
    Time,
    DateTime,
    Memo,
    Blob
};

// How a provider uses a field when it writes a change back to the database.
enum ProviderFlag : unsigned {
    NoProviderFlags = 0,
    InUpdate = 1u << 0, // written by inserts and updates
    InWhere = 1u << 1,  // compared when no key field identifies the row
    InKey = 1u << 2,    // identifies the row
};
using ProviderFlags = unsigned;

enum class FieldKind {
    Data,        // held by the data packets
    InternalCalc // computed once per row when the row is loaded; never in a packet
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;  // characters of a string; digits of a fixed-point number
    int scale = 0; // decimals of a fixed-point number
    bool required = false;
    bool readOnly = false;
    bool unique = false; // the column alone is a primary or unique key of its table
    ProviderFlags providerFlags = InUpdate | InWhere;
    QString originTable; // table and column a provider writes; empty for expressions
    QString originField;
    FieldKind kind = FieldKind::Data;
};

} // namespace ds
