#pragma once

#include "platform/db/Error.h"
#include "platform/db/Transaction.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace fb {

struct ConnectionParams
{
    QString server; // empty: the embedded engine opens the file in-process
    QString path;   // database file as the server sees it
    int port = 0;   // 0: the default port
    QString user;
    QString password; // never logged nor shown
    QString role;
    int dialect = 3;

    // "server/port:path", "server:path" or the bare path of the embedded engine.
    QString databaseString() const;
};

// One attachment to a Firebird database. The client always speaks UTF8; the server transliterates
// the WIN1252 columns.
class Connection
{
public:
    Connection() = default;
    explicit Connection(ConnectionParams params);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const ConnectionParams& params() const { return params_; }
    // Changing the parameters of an open connection closes it first.
    void setParams(ConnectionParams params);

    // Runs the before-connect hook, then attaches. A hook that throws fb::Cancelled leaves the
    // connection closed and open() returns false; any other failure propagates.
    bool open();
    void close();
    bool connected() const { return attachment_ != nullptr; }

    // The hook runs before every attach and may adjust the parameters through the reference.
    using BeforeConnect = std::function<void(ConnectionParams&)>;
    void setBeforeConnect(BeforeConnect hook) { beforeConnect_ = std::move(hook); }
    // The hook runs after every attach, before the first statement: session settings live as
    // long as the attachment. A hook that throws leaves the connection closed.
    using AfterConnect = std::function<void(Connection&)>;
    void setAfterConnect(AfterConnect hook) { afterConnect_ = std::move(hook); }

    // With connect-on-use, the first statement opens a closed connection.
    void setConnectOnUse(bool on) { connectOnUse_ = on; }
    bool connectOnUse() const { return connectOnUse_; }

    // The attachment for statements: opens on use when allowed, otherwise a closed connection is
    // an error.
    Firebird::IAttachment* attachment();

    // The connection's own transaction, which statements without an explicit transaction join
    // while it is active; without it each statement commits on its own.
    Transaction& defaultTransaction();
    bool inTransaction() const;
    void startTransaction();
    void commit();
    void rollback();

private:
    friend class Transaction;
    void registerTransaction(Transaction* transaction);
    void unregisterTransaction(Transaction* transaction);

    ConnectionParams params_;
    BeforeConnect beforeConnect_;
    AfterConnect afterConnect_;
    bool connectOnUse_ = false;
    Firebird::IAttachment* attachment_ = nullptr;
    std::unique_ptr<Transaction> defaultTransaction_;
    std::vector<Transaction*> live_;
};

// Attachment parameter block shared by connect, create and the services.
struct AttachOptions
{
    int pageSize = 0;       // create only
    QString defaultCharset; // create only
};
Firebird::IAttachment* attachDatabase(const ConnectionParams& params, bool create,
                                      const AttachOptions& options = {});

} // namespace fb
