#pragma once

#include "platform/db/Error.h"

#include <QString>

#include <vector>

namespace fb {

class Connection;

struct ScriptStatement
{
    QString text; // without its terminator
    int line = 0; // 1-based line where the statement starts
};

// Splits a script at its terminator, which "SET TERM" changes; quoted text and comments never
// end a statement. The SET TERM commands themselves are not returned.
std::vector<ScriptStatement> splitScript(const QString& script);

// A statement of a script failed: which one, where, and the database's error.
class ScriptError : public Error
{
public:
    ScriptError(const Error& cause, int number, const ScriptStatement& statement);
    int statementNumber() const { return number_; }
    int line() const { return line_; }
    const QString& statementText() const { return text_; }

private:
    int number_;
    int line_;
    QString text_;
};

// Runs a script statement by statement, each committed on its own unless the connection's own
// transaction is active (then COMMIT and ROLLBACK statements end it and start a new one). The
// first failure stops the run with a ScriptError.
void runScript(Connection& connection, const QString& script);

} // namespace fb
