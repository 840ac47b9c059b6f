/*
 * Builds the attachment parameters for a Firebird database and manages the life of one attachment.
 * Opening runs the before-connect hook, attaches with the parameters as that hook left them, then
 * runs the after-connect hook. Statements get the attachment through attachment(), which may open
 * it on demand. Transactions list themselves in live_, and close() empties that list before it
 * detaches.
 */
#include "platform/db/Connection.h"

#include "platform/db/Engine.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace fb {

// Server " db1 ", port 3051 and path "/d/a.fdb" give "db1/3051:/d/a.fdb"; a port of 0 gives
// "db1:/d/a.fdb". A blank server makes the port irrelevant.
QString ConnectionParams::databaseString() const
{
    if (server.trimmed().isEmpty())
        return path;
    QString target = server.trimmed();
    if (port > 0)
        target += QLatin1Char('/') + QString::number(port);
    return target + QLatin1Char(':') + path;
}

Firebird::IAttachment* attachDatabase(const ConnectionParams& params, bool create,
                                      const AttachOptions& options)
{
    return detail::call([&](Firebird::ThrowStatusWrapper* status) {
        Firebird::IXpbBuilder* dpb =
            util()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0);
        // Declared right after the builder exists, so that a throw from any insert below still
        // disposes it.
        struct Disposer
        {
            Firebird::IXpbBuilder* b;
            ~Disposer() { b->dispose(); }
        } disposer{dpb};

        dpb->insertString(status, isc_dpb_user_name, params.user.toUtf8().constData());
        if (!params.password.isEmpty())
            dpb->insertString(status, isc_dpb_password, params.password.toUtf8().constData());
        if (!params.role.isEmpty())
            dpb->insertString(status, isc_dpb_sql_role_name, params.role.toUtf8().constData());
        dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(status, isc_dpb_sql_dialect, params.dialect);
        if (create) {
            if (options.pageSize > 0)
                dpb->insertInt(status, isc_dpb_page_size, options.pageSize);
            if (!options.defaultCharset.isEmpty())
                dpb->insertString(status, isc_dpb_set_db_charset,
                                  options.defaultCharset.toUtf8().constData());
        }

        Firebird::IProvider* provider = master()->getDispatcher();
        struct Releaser
        {
            Firebird::IProvider* p;
            ~Releaser() { p->release(); }
        } releaser{provider};

        const QByteArray target = params.databaseString().toUtf8();
        const unsigned length = dpb->getBufferLength(status);
        // The buffer belongs to the builder, which therefore has to outlive the attach call; the
        // disposer runs only when the lambda ends.
        const unsigned char* buffer = dpb->getBuffer(status);
        return create ? provider->createDatabase(status, target.constData(), length, buffer)
                      : provider->attachDatabase(status, target.constData(), length, buffer);
    });
}

Connection::Connection(ConnectionParams params) : params_(std::move(params)) {}

Connection::~Connection()
{
    // Runs while live_ and defaultTransaction_ still exist, since members are destroyed after this
    // body.
    close();
}

void Connection::setParams(ConnectionParams params)
{
    close();
    params_ = std::move(params);
}

bool Connection::open()
{
    if (attachment_)
        return true;
    if (beforeConnect_) {
        try {
            // The hook edits params_ itself, so its changes persist into later opens.
            beforeConnect_(params_);
        } catch (const Cancelled&) {
            return false;
        }
    }
    attachment_ = attachDatabase(params_, false);
    if (afterConnect_) {
        try {
            // attachment_ is already set here, so the hook can call attachment() without opening
            // again.
            afterConnect_(*this);
        } catch (...) {
            close();
            throw;
        }
    }
    return true;
}

void Connection::close()
{
    if (!attachment_)
        return;
    // Open transactions would keep the attachment alive: roll them back first.
    while (!live_.empty())
        live_.back()->abandon();
    try {
        detail::call([&](auto* status) { attachment_->detach(status); });
        attachment_ = nullptr; // detach released the interface
    } catch (const Error&) {
        // A failed detach is not reported to the caller; the interface is released instead.
        detail::release(attachment_);
    }
}

Firebird::IAttachment* Connection::attachment()
{
    const QString fechada = QStringLiteral("A conexão com o banco de dados não está aberta.");
    // Only a cancelled before-connect hook makes open() return false; a failed attach leaves here
    // as its own exception.
    if (!attachment_ && connectOnUse_ && !open())
        throw ConnectionDeclined(fechada);
    if (!attachment_)
        throw Error(fechada);
    return attachment_;
}

Transaction& Connection::defaultTransaction()
{
    // Created on first use, then reused by later calls.
    if (!defaultTransaction_)
        defaultTransaction_ = std::make_unique<Transaction>(*this, TransactionOptions{}, false);
    return *defaultTransaction_;
}

bool Connection::inTransaction() const
{
    // Asks without creating the transaction.
    return defaultTransaction_ && defaultTransaction_->active();
}

void Connection::startTransaction()
{
    defaultTransaction().start();
}

void Connection::commit()
{
    defaultTransaction().commit();
}

void Connection::rollback()
{
    defaultTransaction().rollback();
}

void Connection::registerTransaction(Transaction* transaction)
{
    live_.push_back(transaction);
}

void Connection::unregisterTransaction(Transaction* transaction)
{
    // The close() loop ends only when live_ is empty, so abandoning a transaction must lead here.
    // A pointer not in the list changes nothing.
    live_.erase(std::remove(live_.begin(), live_.end(), transaction), live_.end());
}

} // namespace fb
