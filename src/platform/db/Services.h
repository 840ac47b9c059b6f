#pragma once

#include "platform/db/Error.h"

#include <QString>

#include <functional>
#include <vector>

namespace Firebird {
class IService;
}

namespace fb {

// Where the service manager is and who logs into it. Without a server the embedded engine's
// own service manager answers.
struct ServiceParams
{
    QString server; // empty: the local (embedded) service manager
    int port = 0;   // 0: the default port
    QString user;
    QString password; // never logged nor shown
};

// Receives each line of a service's verbose output as it comes.
using ServiceLines = std::function<void(const QString& line)>;

struct RestoreOptions
{
    int pageSize = 0; // 0: the page size of the backup
    bool replace = false;
    bool useAllSpace = false;
};

// Repair-service options (validation, sweep and the like) as the engine numbers them.
enum RepairOption : unsigned {
    RepairValidate = 0x01,
    RepairSweep = 0x02,
    RepairFull = 0x80,
};

struct ServiceUser
{
    QString userName;
    QString firstName;
    QString middleName;
    QString lastName;
};

// One attachment to a Firebird service manager; each action waits until the server finished it.
// Failures are fb::Error carrying the server's message.
class ServiceManager
{
public:
    explicit ServiceManager(const ServiceParams& params);
    ~ServiceManager();
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    // The server's version text ("LI-V3.0.11.33637 Firebird 3.0").
    QString serverVersion();
    // The server's installation folder.
    QString rootDirectory();

    void backup(const QString& database, const QString& backupFile, bool verbose,
                const ServiceLines& lines = {});
    void restore(const QString& backupFile, const QString& database, const RestoreOptions& options,
                 bool verbose, const ServiceLines& lines = {});
    // The repair action with the given options; the server's report comes as lines (a clean
    // validation reports none).
    void repair(const QString& database, unsigned options, const ServiceLines& lines = {});

    // The users of the server's security database (needs an administrator's login).
    std::vector<ServiceUser> users();
    void addUser(const ServiceUser& user, const QString& password);

private:
    void start(const std::vector<unsigned char>& spb);
    // Reads the running action's output line by line until the server has no more.
    void readLines(const ServiceLines& lines);
    // Whether the engine still runs the last action started on this attachment.
    bool running();
    // Waits, for a bounded time, until the last action has ended: a new action, or the detach,
    // while the engine still winds up a failed one is refused or may bring the engine down.
    void waitUntilIdle();
    QString queryText(unsigned char item);

    Firebird::IService* service_ = nullptr;
};

} // namespace fb
