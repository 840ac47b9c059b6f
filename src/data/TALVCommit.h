#pragma once

#include <QStringList>

#include <memory>
#include <vector>

namespace fb {
class Connection;
}
class TFDQuery;

// Saves work all-or-nothing in one transaction of its own: the cached changes of several
// queries, or a list of SQL statements. With pSilent a failure gives false; otherwise it is
// raised again after the rollback.
class ITALVCommit
{
public:
    virtual ~ITALVCommit() = default;
    // Every query must be on the first query's connection, which carries the transaction.
    virtual bool SalvarQuery(const std::vector<TFDQuery*>& pQuerys, bool pSilent) = 0;
    // Statements that are blank once trimmed are skipped.
    virtual bool ExecutarSql(fb::Connection& pConnecao, const QStringList& pSQL, bool pSilent) = 0;
};

class TTALVCommit : public ITALVCommit
{
public:
    // The one shared instance, created on the first call.
    static std::shared_ptr<ITALVCommit> New();
    // Always refused: the instance comes from New.
    TTALVCommit();

    bool SalvarQuery(const std::vector<TFDQuery*>& pQuerys, bool pSilent) override;
    bool ExecutarSql(fb::Connection& pConnecao, const QStringList& pSQL, bool pSilent) override;

private:
    struct Inherited
    {
    };
    explicit TTALVCommit(Inherited) {}
};
