#pragma once

#include "platform/dataset/FieldDef.h"

#include <QString>
#include <QVariant>

namespace ds {

// The value in the stored form of the type (see FieldType). Null stays null, and so does an
// empty or blank text given to a field that is not text; a string longer than a positive size
// is cut to it. A text that is no number or date throws text::ConversionError.
QVariant coerce(const QVariant& value, FieldType type, int size = 0, int scale = 0);

// Order of two stored values: null first; numbers by value; texts by their Windows-1252 codes
// (byte order, not locale), folding only a to z when case-insensitive.
int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive = false);

// Both null, or neither null and equal.
bool sameValue(const QVariant& a, const QVariant& b);

// The text of the value begins with the text of the prefix.
bool startsWithText(const QVariant& value, const QVariant& prefix, bool caseInsensitive);

// The value as a field shows it: empty for null, a decimal point for numbers, dd/mm/yyyy dates.
QString displayText(const QVariant& value);

} // namespace ds
