#pragma once

#include "platform/dataset/FieldDef.h"

// A field definition for the tests' in-memory tables.
inline ds::FieldDef def(const char* name, ds::FieldType type, int size = 0, int scale = 0)
{
    ds::FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    d.size = size;
    d.scale = scale;
    return d;
}
