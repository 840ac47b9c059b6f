/*
 * Splits an SQL script into statements and runs them in order on one connection. splitScript walks
 * the text once, stepping over quoted text and comments as whole pieces, and cuts where the
 * current terminator stands; SET TERM commands change that terminator and are dropped. runScript
 * then handles plain COMMIT and ROLLBACK itself and hands the other statements to Statement. A
 * failure comes out as a ScriptError with the statement's number, line and text, and the
 * statements after it don't run.
 */
#include "platform/db/ScriptRunner.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <QRegularExpression>

namespace fb {

namespace {

// "SET TERM <new>" (the current terminator already removed), or an empty text.
QString newTerminator(const QString& statement)
{
    // The new terminator must be a single run of non-blank characters: "SET TERM ^ " gives "^",
    // while a text with two words after TERM doesn't match and stays an ordinary statement.
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = setTerm.match(statement);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

std::vector<ScriptStatement> splitScript(const QString& script)
{
    std::vector<ScriptStatement> statements;
    QString terminator = QStringLiteral(";");
    QString current;
    bool started = false; // current holds more than blanks and comments
    int line = 1;
    int startLine = 1;
    const qsizetype n = script.size();
    qsizetype i = 0;

    // Closes the statement gathered so far. A terminator with only blanks or comments before it,
    // as in ";;", adds nothing.
    auto finish = [&] {
        const QString set = newTerminator(current);
        if (!set.isEmpty())
            terminator = set;
        else if (started)
            statements.push_back({current.trimmed(), startLine});
        current.clear();
        started = false;
    };

    while (i < n) {
        const QChar c = script[i];
        const QStringView rest = QStringView(script).mid(i);
        qsizetype span = 1;
        bool significant = !c.isSpace();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    // A doubled quote is part of the text, so 'a;''b' is one piece of seven
                    // characters and its semicolon ends nothing.
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote j stops at n, and the piece takes in the rest of the script.
            span = std::min(j + 1, n) - i;
        } else if (rest.startsWith(u"--")) {
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            // The line break is left for the next round, where it counts as a blank and moves the
            // line number on.
            span = (end < 0 ? n : end) - i;
            significant = false;
        } else if (rest.startsWith(u"/*")) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            span = (end < 0 ? n : end + 2) - i;
            significant = false;
        } else if (rest.startsWith(terminator)) {
            // A terminator can't contain a line break, so this path needs no line count.
            i += terminator.size();
            finish();
            continue;
        }
        if (significant && !started) {
            started = true;
            startLine = line;
            current.clear(); // leading comments are not part of the statement
        }
        const QStringView piece = rest.left(span);
        line += static_cast<int>(piece.count(u'\n'));
        current += piece;
        i += span;
    }
    // The last statement may come without a terminator.
    if (started)
        finish();
    return statements;
}

// Code, SQL state and arguments are passed on, so a handler that knows only Error can still tell
// the cause.
ScriptError::ScriptError(const Error& cause, int number, const ScriptStatement& statement)
    : Error(QStringLiteral("Erro no comando %1 do script (linha %2):\n%3")
                .arg(number)
                .arg(statement.line)
                .arg(cause.message()),
            cause.gdscode(), cause.sqlcode(), cause.sqlstate(), cause.arguments()),
      number_(number), line_(statement.line), text_(statement.text)
{
}

void runScript(Connection& connection, const QString& script)
{
    // Anchored at both ends: a longer form such as COMMIT RETAIN goes to the engine as a normal
    // statement.
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(QStringLiteral("^ROLLBACK(\\s+WORK)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto statements = splitScript(script);
    int number = 0;
    for (const ScriptStatement& statement : statements) {
        ++number;
        try {
            if (commit.match(statement.text).hasMatch()) {
                // With no transaction active there is nothing to end, and the command is passed
                // over though it still counts in number.
                if (connection.inTransaction()) {
                    connection.commit();
                    connection.startTransaction();
                }
                continue;
            }
            if (rollback.match(statement.text).hasMatch()) {
                if (connection.inTransaction()) {
                    connection.rollback();
                    connection.startTransaction();
                }
                continue;
            }
            // Scripts carry no parameters: PSQL bodies use ":name" for their own variables.
            Statement st(connection, statement.text, Statement::Raw);
            // Construction and execution both lie inside the try, so an error from either gets the
            // statement's position.
            st.execute();
        } catch (const ScriptError&) {
            // ScriptError is itself an Error; without this handler the next one would wrap it a
            // second time.
            throw;
        } catch (const Error& e) {
            throw ScriptError(e, number, statement);
        }
    }
}

} // namespace fb
