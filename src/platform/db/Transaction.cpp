/*
 * Runs a Firebird transaction from start to commit or rollback. A non-null handle_ is what
 * "active" means, and start, commit and rollback keep it in step with the transaction's
 * registration at the connection. The same object can be started again after it has ended.
 */
#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"
#include "platform/db/Engine.h"

#include <vector>

namespace fb {

namespace {

std::vector<unsigned char> transactionBlock(const TransactionOptions& options)
{
    std::vector<unsigned char> tpb{isc_tpb_version3};
    tpb.push_back(options.readOnly ? isc_tpb_read : isc_tpb_write);
    if (options.isolation == Isolation::Snapshot) {
        tpb.push_back(isc_tpb_concurrency);
    } else {
        tpb.push_back(isc_tpb_read_committed);
        tpb.push_back(isc_tpb_rec_version);
    }
    tpb.push_back(options.wait ? isc_tpb_wait : isc_tpb_nowait);
    if (options.wait && options.lockTimeout > 0) {
        tpb.push_back(isc_tpb_lock_timeout);
        tpb.push_back(4);
        // The timeout goes out as four bytes, lowest first: 300 seconds becomes 44, 1, 0, 0.
        for (int shift = 0; shift < 32; shift += 8)
            tpb.push_back(static_cast<unsigned char>((options.lockTimeout >> shift) & 0xff));
    }
    return tpb;
}

} // namespace

Transaction::Transaction(Connection& connection, TransactionOptions options)
    : Transaction(connection, options, true)
{
}

Transaction::Transaction(Connection& connection, TransactionOptions options, bool startNow)
    : connection_(connection), options_(options)
{
    if (startNow)
        start();
}

// rollback clears handle_ only on success, so after a failure abandon still has a handle to let go
// of.
Transaction::~Transaction()
{
    if (!handle_)
        return;
    try {
        rollback();
    } catch (...) {
        abandon();
    }
}

void Transaction::start()
{
    if (handle_)
        throw Error(QStringLiteral("A transação já está ativa."));
    Firebird::IAttachment* attachment = connection_.attachment();
    const auto tpb = transactionBlock(options_);
    handle_ = detail::call([&](auto* status) {
        return attachment->startTransaction(status, static_cast<unsigned>(tpb.size()), tpb.data());
    });
    // Registered only once the engine has started it, so a failed start leaves the connection
    // unaware of it.
    connection_.registerTransaction(this);
}

void Transaction::commit()
{
    if (!handle_)
        throw Error(QStringLiteral("Nenhuma transação ativa para confirmar."));
    // If this throws, handle_ stays set and the transaction still counts as active, so the caller
    // can roll it back.
    detail::call([&](auto* status) { handle_->commit(status); });
    handle_ = nullptr; // commit released the interface
    connection_.unregisterTransaction(this);
}

void Transaction::commitRetaining()
{
    if (!handle_)
        throw Error(QStringLiteral("Nenhuma transação ativa para confirmar."));
    // The handle stays valid and registered, so work goes on in the same object without another
    // start.
    detail::call([&](auto* status) { handle_->commitRetaining(status); });
}

void Transaction::rollback()
{
    if (!handle_)
        return;
    detail::call([&](auto* status) { handle_->rollback(status); });
    handle_ = nullptr;
    connection_.unregisterTransaction(this);
}

// Starting on demand means that asking for the handle after a commit silently opens a new
// transaction.
Firebird::ITransaction* Transaction::handle()
{
    if (!handle_)
        start();
    return handle_;
}

// Unlike rollback it cannot fail: if the engine refuses, the interface is released, and the
// connection forgets the transaction either way.
void Transaction::abandon() noexcept
{
    if (!handle_)
        return;
    try {
        detail::call([&](auto* status) { handle_->rollback(status); });
        handle_ = nullptr;
    } catch (...) {
        detail::release(handle_);
    }
    connection_.unregisterTransaction(this);
}

} // namespace fb
