/*
 * Writes several queries' cached changes, or a list of SQL statements, inside one local
 * transaction that either commits as a whole or is rolled back. Saving queries first checks that
 * they share one connection, then moves the changed ones onto that transaction, applies their
 * changes and commits. Only after the commit are the cached changes confirmed in the queries;
 * after a failure they are cancelled instead. The shared instance keeps no data between calls, so
 * everything a save needs comes in through its arguments.
 */
#include "data/TALVCommit.h"

#include "common/AppException.h"
#include "data/TFDQuery.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace {

// Puts the queries back on the transaction they had when the save ends.
class TransactionSwap
{
public:
    explicit TransactionSwap(const std::vector<TFDQuery*>& queries)
    {
        for (TFDQuery* query : queries)
            saved_.emplace_back(query, query->transaction());
    }
    ~TransactionSwap()
    {
        for (const auto& [query, transaction] : saved_)
            query->setTransaction(transaction);
    }
    // A copy would put the transactions back a second time, at a moment unrelated to the end of
    // the save.
    TransactionSwap(const TransactionSwap&) = delete;
    TransactionSwap& operator=(const TransactionSwap&) = delete;

private:
    std::vector<std::pair<TFDQuery*, fb::Transaction*>> saved_;
};

// Called from catch blocks: a failing rollback must not replace the error being handled, which the
// caller still rethrows with a plain throw.
void rollbackQuietly(fb::Transaction& transaction)
{
    try {
        transaction.rollback();
    } catch (...) {
    }
}

} // namespace

std::shared_ptr<ITALVCommit> TTALVCommit::New()
{
    // The constructor and its tag are private, so make_shared could not build the object; the
    // static is initialised once even with concurrent first calls.
    static const std::shared_ptr<ITALVCommit> instance(new TTALVCommit(Inherited{}));
    return instance;
}

TTALVCommit::TTALVCommit()
{
    throw AppException(QStringLiteral("Não use o constructor da classe diretamente, recupere a "
                                      "instância ativa com %1.New")
                           .arg(QStringLiteral("TTALVCommit")));
}

bool TTALVCommit::SalvarQuery(const std::vector<TFDQuery*>& pQuerys, bool pSilent)
{
    try {
        // The empty test comes first because front() is undefined on an empty vector.
        if (pQuerys.empty() || !pQuerys.front()->connection())
            throw AppException(QStringLiteral("SalvarQuery: nenhuma query com conexão informada"));
        fb::Connection& connection = *pQuerys.front()->connection();
        for (size_t i = 0; i < pQuerys.size(); ++i)
            if (pQuerys[i]->connection() != &connection)
                throw AppException(QStringLiteral("%1(%2) - SalvarQuery: a query não usa a "
                                                  "conexão da primeira query da lista")
                                       .arg(pQuerys[i]->name())
                                       .arg(i));
    } catch (...) {
        if (!pSilent)
            throw;
        return false;
    }

    fb::Connection& connection = *pQuerys.front()->connection();
    // Lives until the function returns, so the queries stay on the local transaction through
    // commit, rollback and cancelUpdates.
    TransactionSwap swap(pQuerys);
    fb::Transaction transaction(connection, fb::TransactionOptions{}, false);
    try {
        transaction.start();
        for (size_t i = 0; i < pQuerys.size(); ++i) {
            TFDQuery& query = *pQuerys[i];
            // Closed or unchanged queries are never moved to the new transaction.
            if (!query.active() || query.changeCount() == 0)
                continue;
            query.setTransaction(&transaction);
            // One rejected row abandons the whole save: if the third query fails, the rows already
            // written by the first two are rolled back with it.
            if (query.applyUpdates(-1) > 0)
                throw AppException(QStringLiteral("%1(%2) - ApplyUpdates: Erro: %3")
                                       .arg(query.name())
                                       .arg(i)
                                       .arg(query.updateErrors().front().message));
        }
        // The commit must come before commitUpdates; were it to fail afterwards, the queries would
        // have given up changes the database never kept.
        transaction.commit();
        for (TFDQuery* query : pQuerys)
            if (query->active())
                query->commitUpdates();
        return true;
    } catch (...) {
        rollbackQuietly(transaction);
        // Covers every open query in the list, including those the loop had not reached, so
        // unsaved edits are dropped there too.
        for (TFDQuery* query : pQuerys)
            if (query->active())
                query->cancelUpdates();
        if (!pSilent)
            throw;
        return false;
    }
}

bool TTALVCommit::ExecutarSql(fb::Connection& pConnecao, const QStringList& pSQL, bool pSilent)
{
    TFDQuery query(&pConnecao);
    query.setCachedUpdates(true);
    fb::Transaction transaction(pConnecao, fb::TransactionOptions{}, false);
    query.setTransaction(&transaction);
    try {
        transaction.start();
        // An error in the third statement also undoes the first two. An empty list simply commits
        // and gives true.
        for (const QString& sql : pSQL) {
            if (sql.trimmed().isEmpty())
                continue;
            query.setSql(sql);
            query.execSql();
        }
        transaction.commit();
        return true;
    } catch (...) {
        rollbackQuietly(transaction);
        if (!pSilent)
            throw;
        return false;
    }
}
