#pragma once

#include "platform/db/Connection.h"
#include "platform/os/ArquivoInteiro.h"

#include <QString>

#include <functional>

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

// Ends the embedded database engine as it goes out of scope. Every program that may use the
// engine holds one in its main, made before anything that attaches a database, so that the
// engine's threads are stopped and its files let go before the process takes its libraries
// down: an engine still running then may crash the process after its work is done, and give
// it a wrong exit status. Nothing of the engine may be used after it ends.
class EngineLifetime
{
public:
    EngineLifetime() = default;
    ~EngineLifetime();
    EngineLifetime(const EngineLifetime&) = delete;
    EngineLifetime& operator=(const EngineLifetime&) = delete;
};

// Leaves SIGINT and SIGTERM to the program: the client library would otherwise shut every
// attachment down on its own when one arrives, under the program's feet.
void leaveEndSignalsToTheProgram();

// The sync the copy makes of a file or a folder, answering as fsync does: a test seam; an empty
// one is the system's own.
using Sincronia = std::function<int(int fd)>;

// Copies a detached database file; an existing target is replaced only by a whole copy. A failure
// names the files and says "disco cheio" for a full disk. le, escreve and sincroniza: the test
// seam for the copy's reads of the source, its writes and its syncs of the copy and of the
// copy's folder; each of them the system interrupts is made again as many times in all as any
// interrupted call (Interrompida.h).
void copyDatabaseFile(const QString& from, const QString& to, const os::Leitura& le = {},
                      const os::Escrita& escreve = {}, const Sincronia& sincroniza = {});

} // namespace fb
