#pragma once

#include <QString>
#include <QStringList>

namespace fb {

// SQL text with its parameter markers turned into '?'. Each marker has a name: the upper-cased
// name of a ":NAME" marker, or "?<n>" for the n-th plain '?' marker (1-based).
struct ParsedSql
{
    QString sql;
    QStringList markerNames; // one per marker, in order of appearance
    QStringList names;       // distinct names, in order of first appearance
};

// Finds ":NAME" and "?" markers outside quoted text ('...', "...") and comments (--, /* */).
ParsedSql parseParameters(const QString& sql);

// The value as an SQL string literal, single quotes doubled: for the few texts that must be
// pasted into SQL rather than bound.
QString sqlLiteral(const QString& value);

} // namespace fb
