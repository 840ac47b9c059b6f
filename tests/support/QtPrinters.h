#pragma once

// Readable failure messages for Qt values in GoogleTest assertions.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& value, std::ostream* os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList& value, std::ostream* os)
{
    *os << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}

inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

// Lets a QString follow an assertion as its message: EXPECT_EQ(a, b) << name;
inline std::ostream& operator<<(std::ostream& os, const QString& value)
{
    return os << value.toStdString();
}
