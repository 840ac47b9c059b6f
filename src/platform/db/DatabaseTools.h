#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace fb {

struct CreateOptions
{
    int pageSize = 8192;
    QString defaultCharset = QStringLiteral("WIN1252");
};

// Creates the database file the parameters name (dialect from the parameters); the caller
// becomes its owner.
void createDatabase(const ConnectionParams& params, const CreateOptions& options = {});

// Drops the database the parameters name; nobody else may be attached.
void dropDatabase(const ConnectionParams& params);

// The version of the Firebird client library (major * 256 + minor); it throws when the library
// does not answer.
int clientVersion();

// Leaves SIGINT and SIGTERM to the program: the client library would otherwise shut every
// attachment down on its own when one arrives, under the program's feet.
void leaveEndSignalsToTheProgram();

// Copies a detached database file; an existing target is replaced only by a whole copy. A failure
// names the files and says "disco cheio" for a full disk.
void copyDatabaseFile(const QString& from, const QString& to);

} // namespace fb
