/*
 * Prepares SQL text for the engine: parseParameters turns ":name" markers into "?" and records
 * which name each marker stands for, and sqlLiteral quotes a value for use inside a statement.
 * Quoted text and comments are recognised first and copied unchanged, so a colon or question mark
 * inside them is never taken for a parameter.
 */
#include "platform/db/SqlText.h"

namespace fb {

namespace {

// ASCII letters only: a colon before an accented letter or a digit starts no parameter.
bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           c == QLatin1Char('$');
}

// Index just past the quoted text, comment or literal that starts at i, or i when none does.
qsizetype skipInert(const QString& sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < n) {
            if (sql[j] == c) {
                if (j + 1 < n && sql[j + 1] == c) { // doubled quote inside the text
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? n : end + 1;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

} // namespace

// For "A = :id OR B = :Id OR C = ?" markerNames is ID, ID, ?1, one entry per marker in order,
// while names is ID, ?1 without the repeat.
ParsedSql parseParameters(const QString& sql)
{
    ParsedSql parsed;
    parsed.sql.reserve(sql.size());
    int positional = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype past = skipInert(sql, i);
        if (past != i) {
            parsed.sql += QStringView(sql).mid(i, past - i);
            i = past;
            continue;
        }
        const QChar c = sql[i];
        QString name;
        if (c == QLatin1Char('?')) {
            // A name can't start with "?", so these numbered ones never clash with a named
            // parameter.
            name = QLatin1Char('?') + QString::number(++positional);
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql[j]))
                ++j;
            // Upper case makes names match whatever their spelling in the SQL.
            name = sql.mid(i + 1, j - i - 1).toUpper();
            i = j;
        } else {
            parsed.sql += c;
            ++i;
            continue;
        }
        parsed.sql += QLatin1Char('?');
        parsed.markerNames.append(name);
        if (!parsed.names.contains(name))
            parsed.names.append(name);
    }
    return parsed;
}

QString sqlLiteral(const QString& value)
{
    QString quoted = value;
    // Doubling the quotes keeps the value in one literal: O'Neil becomes 'O''Neil'. A null string
    // gives '', not NULL.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace fb
