/*
 * Prepares one SQL statement through the Firebird client, runs it and hands back its rows as
 * variants. The constructor prepares it and fills the column list and output buffer; binding
 * stores values, execute sends them, and fetch brings in the next row, which readRow copies from
 * the buffer to row_ for value to read. Steps that need a transaction ask activeTransaction for
 * it, and finishOwnTransaction ends it only if the statement opened it itself. The cursor,
 * executed_ and pendingRow_ together decide what the next fetch does.
 */
#include "platform/db/Statement.h"

#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/db/Transaction.h"
#include "platform/db/Values.h"

namespace fb {

// With transaction_ set, activeTransaction returns the caller's transaction without looking
// further, no private one is created, and finishOwnTransaction finds nothing to end.
Statement::Statement(Transaction& transaction, const QString& sql, Parsing parsing)
    : connection_(transaction.connection()), transaction_(&transaction)
{
    prepare(sql, parsing);
}

Statement::Statement(Connection& connection, const QString& sql, Parsing parsing)
    : connection_(connection)
{
    prepare(sql, parsing);
}

// The cursor is closed first, as that may also commit the private transaction. Errors are
// swallowed because a destructor must not throw; a successful free gives up the interface, so only
// a failed one needs the explicit release.
Statement::~Statement()
{
    try {
        close();
    } catch (...) {
    }
    detail::release(outputMeta_);
    if (statement_) {
        try {
            detail::call([&](auto* status) { statement_->free(status); });
            statement_ = nullptr;
        } catch (...) {
            detail::release(statement_);
        }
    }
}

// The choice is made anew at each call: a statement built on a connection can commit on its own in
// one run and join the connection's transaction in a later one. The private transaction object is
// created on first need and restarted after it has ended.
Transaction& Statement::activeTransaction()
{
    if (transaction_)
        return *transaction_;
    if (connection_.inTransaction())
        return connection_.defaultTransaction();
    if (!ownTransaction_)
        ownTransaction_ = std::make_unique<Transaction>(connection_, TransactionOptions{}, false);
    if (!ownTransaction_->active())
        ownTransaction_->start();
    return *ownTransaction_;
}

// Does nothing unless the private transaction is running, so callers need not know whose
// transaction was used; the caller's or the connection's is not ended here.
void Statement::finishOwnTransaction(bool success)
{
    if (!ownTransaction_ || !ownTransaction_->active())
        return;
    if (success)
        ownTransaction_->commit();
    else
        ownTransaction_->rollback();
}

void Statement::prepare(const QString& sql, Parsing parsing)
{
    if (parsing == Raw)
        parsed_ = ParsedSql{sql, {}, {}};
    else
        parsed_ = parseParameters(sql);
    // One slot per distinct name, not per marker: ":A, :B, :A" gives two slots for three markers.
    // An empty slot means "not bound", which differs from a bound null QVariant.
    bindings_.assign(static_cast<size_t>(parsed_.names.size()), std::nullopt);
    Firebird::IAttachment* attachment = connection_.attachment();
    Transaction& transaction = activeTransaction();
    const QByteArray text = parsed_.sql.toUtf8();
    try {
        detail::call([&](Firebird::ThrowStatusWrapper* status) {
            statement_ = attachment->prepare(status, transaction.handle(), 0, text.constData(),
                                             static_cast<unsigned>(connection_.params().dialect),
                                             Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            type_ = statement_->getType(status);
            outputMeta_ = statement_->getOutputMetadata(status);
            columns_ = detail::describe(status, outputMeta_);
            // Sized once and reused for each row, so a row's values must be copied out before the
            // next fetch overwrites them.
            outputBuffer_.assign(outputMeta_->getMessageLength(status), 0);
        });
    } catch (...) {
        finishOwnTransaction(false);
        throw;
    }
    // A private transaction served only the prepare, so it ends here and execute starts it again.
    finishOwnTransaction(true);
}

Statement& Statement::bind(const QString& name, const QVariant& value)
{
    // Raw parsing leaves the name list empty, so binding by name throws for such a statement.
    const qsizetype index = parsed_.names.indexOf(name.toUpper());
    if (index < 0)
        throw Error(QStringLiteral("Parâmetro não encontrado: %1").arg(name));
    return bind(static_cast<int>(index), value);
}

Statement& Statement::bind(int index, const QVariant& value)
{
    if (index < 0 || index >= static_cast<int>(bindings_.size()))
        throw Error(QStringLiteral("Parâmetro fora da faixa: %1").arg(index));
    bindings_[static_cast<size_t>(index)] = value;
    // Makes the next fetch run the statement again with the new value. A cursor still open stays
    // so until that run closes it.
    executed_ = false;
    return *this;
}

void Statement::clearBindings()
{
    std::fill(bindings_.begin(), bindings_.end(), std::nullopt);
    executed_ = false;
}

// Goes by statement type, not by columns: a procedure without output parameters gives true here,
// while its first fetch returns false.
bool Statement::returnsRows() const
{
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd ||
           type_ == isc_info_sql_stmt_exec_procedure;
}

void Statement::execute()
{
    // The old cursor must go first, because closing it ends the private transaction it was read
    // in, before one is picked for this run.
    close();
    std::vector<QVariant> values;
    values.reserve(static_cast<size_t>(parsed_.markerNames.size()));
    // Expands one value per name to one per marker, in the order the engine expects: markers A, B,
    // A with A=1 and B=2 give 1, 2, 1. An unbound name throws before a transaction is started for
    // the run.
    for (const QString& name : parsed_.markerNames) {
        const auto& bound = bindings_[static_cast<size_t>(parsed_.names.indexOf(name))];
        if (!bound)
            throw Error(QStringLiteral("Parâmetro sem valor: %1").arg(name));
        values.push_back(*bound);
    }

    Firebird::IAttachment* attachment = connection_.attachment();
    Transaction& transaction = activeTransaction();
    const bool cursor =
        type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
    try {
        detail::call([&](Firebird::ThrowStatusWrapper* status) {
            Firebird::IMessageMetadata* declared = statement_->getInputMetadata(status);
            detail::InputMessage input;
            try {
                input.build(status, attachment, transaction.handle(), declared, values);
            } catch (...) {
                declared->release();
                throw;
            }
            declared->release();
            // A select only opens its cursor here, and a private transaction has to outlive this
            // call so that fetch can read from it.
            if (cursor) {
                cursor_ = statement_->openCursor(status, transaction.handle(), input.metadata(),
                                                 input.buffer(), outputMeta_, 0);
                affected_ = 0;
            } else {
                const bool hasOutput = !columns_.empty();
                statement_->execute(status, transaction.handle(), input.metadata(), input.buffer(),
                                    hasOutput ? outputMeta_ : nullptr,
                                    hasOutput ? outputBuffer_.data() : nullptr);
                affected_ = static_cast<qint64>(statement_->getAffectedRecords(status));
                pendingRow_ = hasOutput;
                // The row is read now because a private transaction is committed at the end of
                // execute; reading blob columns later would start another one just for that.
                if (pendingRow_)
                    readRow();
            }
        });
    } catch (...) {
        close();
        finishOwnTransaction(false);
        throw;
    }
    executed_ = true;
    if (!cursor)
        finishOwnTransaction(true);
}

void Statement::readRow()
{
    Transaction& transaction = activeTransaction();
    Firebird::IAttachment* attachment = connection_.attachment();
    row_.clear();
    detail::call([&](Firebird::ThrowStatusWrapper* status) {
        for (unsigned i = 0; i < columns_.size(); ++i)
            row_.push_back(detail::readValue(status, attachment, transaction.handle(), outputMeta_,
                                             i, outputBuffer_.data()));
    });
}

bool Statement::fetch()
{
    if (!executed_)
        execute();
    // execute has already filled row_, so only the flag changes: the first fetch returns true, the
    // second falls through and returns false.
    if (pendingRow_) {
        pendingRow_ = false;
        return true;
    }
    // Also reached after the end of a select: executed_ stays set, so further fetches return false
    // instead of running the query again.
    if (!cursor_) {
        row_.clear();
        return false;
    }
    try {
        const int result = detail::call([&](Firebird::ThrowStatusWrapper* status) {
            return cursor_->fetchNext(status, outputBuffer_.data());
        });
        if (result == Firebird::IStatus::RESULT_OK) {
            readRow();
            return true;
        }
    } catch (...) {
        close();
        finishOwnTransaction(false);
        throw;
    }
    // With row_ empty, value throws after the last row instead of repeating it.
    row_.clear();
    close();
    return false;
}

void Statement::close()
{
    pendingRow_ = false;
    if (cursor_) {
        try {
            detail::call([&](auto* status) { cursor_->close(status); });
            cursor_ = nullptr;
        } catch (...) {
            // A successful close gives up the interface; after a failed one it is still held and
            // has to be released by hand.
            detail::release(cursor_);
        }
        finishOwnTransaction(true);
    }
}

// When two columns share a label the first one wins; the others can be reached only by position.
int Statement::columnIndex(const QString& name) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// row_ is empty before the first row and after the last, so even column 0 throws then.
QVariant Statement::value(int column) const
{
    if (column < 0 || static_cast<size_t>(column) >= row_.size())
        throw Error(QStringLiteral("Coluna fora da faixa: %1").arg(column));
    return row_[static_cast<size_t>(column)];
}

QVariant Statement::value(const QString& name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw Error(QStringLiteral("Coluna não encontrada: %1").arg(name));
    return value(index);
}

} // namespace fb
