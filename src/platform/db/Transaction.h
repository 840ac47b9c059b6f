#pragma once

namespace Firebird {
class ITransaction;
}

namespace fb {

class Connection;

enum class Isolation { ReadCommitted, Snapshot };

struct TransactionOptions
{
    Isolation isolation = Isolation::ReadCommitted;
    bool wait = true;    // wait on locks held by other transactions
    int lockTimeout = 0; // seconds; 0 waits as long as it takes
    bool readOnly = false;
};

// A transaction on one connection; rolled back when it goes out of scope uncommitted, and when
// its connection closes first.
class Transaction
{
public:
    explicit Transaction(Connection& connection, TransactionOptions options = {});
    // A transaction object that starts only when asked.
    Transaction(Connection& connection, TransactionOptions options, bool startNow);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    void commit();
    void commitRetaining();
    void rollback();
    bool active() const { return handle_ != nullptr; }

    Connection& connection() const { return connection_; }
    // The engine's handle; starts the transaction when it is not active.
    Firebird::ITransaction* handle();

private:
    friend class Connection;
    void abandon() noexcept; // the connection is closing

    Connection& connection_;
    TransactionOptions options_;
    Firebird::ITransaction* handle_ = nullptr;
};

} // namespace fb
