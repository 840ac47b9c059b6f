/*
 * Exercises saving several cached-update queries in one go, and running lists of statements,
 * against an embedded database built afresh for the test. The fixture opens three queries on one
 * connection over a one-row table; a test posts rows into their caches, hands the queries to
 * SalvarQuery, then looks at what the database holds and at what is left in the caches. Failures
 * are tried both ways: with the last argument false an exception reaches the caller, with true the
 * call just returns false.
 */
#include "data/TALVCommit.h"
#include "common/AppException.h"
#include "data/TFDQuery.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "support/QtPrinters.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Commit : public testing::Test
{
protected:
    void SetUp() override
    {
        path = testsupport::createEmptyDatabase(folder.path(), QStringLiteral("TALV2025.FDB"));
        connection.setParams(testsupport::embedded(path));
        connection.open();
        fb::runScript(connection, QStringLiteral("create table T (ID integer not null primary key,"
                                                 " NOME varchar(20) not null);\n"
                                                 "insert into T values (1, 'um');\n"));
        // The queries can open only after the script has created T. Their names matter too, since
        // a failed save reports the query by name.
        for (const char* name : {"qrA", "qrB", "qrC"}) {
            auto query = std::make_unique<TFDQuery>(&connection);
            query->setName(QString::fromLatin1(name));
            query->setCachedUpdates(true);
            query->setSql(QStringLiteral("select * from T"));
            query->open();
            queries.push_back(std::move(query));
        }
    }

    // With cached updates on, post leaves the row in the query's cache. A key that already exists,
    // such as 1, therefore goes unnoticed here and fails when the updates are applied.
    void insert(TFDQuery& query, int id)
    {
        query.append();
        query.setValue("ID", id);
        query.setValue("NOME", QStringLiteral("linha %1").arg(id));
        query.post();
    }

    std::vector<TFDQuery*> all() const
    {
        return {queries[0].get(), queries[1].get(), queries[2].get()};
    }

    // The IDs the database holds, read through a connection of its own.
    QList<int> stored() const
    {
        // A second connection sees committed rows only, so a row still waiting in an open
        // transaction of the tested connection would not be counted as saved.
        fb::Connection other(testsupport::embedded(path));
        other.open();
        fb::Statement select(other, QStringLiteral("select ID from T order by ID"));
        QList<int> ids;
        while (select.fetch())
            ids << select.value(0).toInt();
        return ids;
    }

    // Members are destroyed in reverse order: the queries go before the connection they point to,
    // and the connection before the folder that holds its database file.
    testsupport::ScratchFolder folder;
    QString path;
    fb::Connection connection;
    std::vector<std::unique_ptr<TFDQuery>> queries;
};

TEST_F(Commit, NewAlwaysGivesTheSameInstanceAndTheConstructorRefuses)
{
    EXPECT_EQ(TTALVCommit::New(), TTALVCommit::New());
    try {
        TTALVCommit direct;
        FAIL() << "the constructor must refuse";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não use o constructor da classe diretamente, "
                                              "recupere a instância ativa com TTALVCommit.New"));
    }
}

TEST_F(Commit, SavesTheChangesOfEveryQueryInOneTransaction)
{
    insert(*queries[0], 10);
    insert(*queries[2], 30);
    // Row 1 was read when the query opened, so qrC now carries an insert and an update through the
    // same save.
    ASSERT_TRUE(queries[2]->locate("ID", {1}));
    queries[2]->edit();
    queries[2]->setValue("NOME", "alterado");
    queries[2]->post();

    EXPECT_TRUE(TTALVCommit::New()->SalvarQuery(all(), false));
    EXPECT_EQ(stored(), (QList<int>{1, 10, 30}));
    for (TFDQuery* query : all())
        EXPECT_EQ(query->changeCount(), 0) << query->name().toStdString();
    EXPECT_EQ(queries[0]->transaction(), nullptr) << "the save's transaction does not linger";
}

TEST_F(Commit, QueriesWithoutChangesStillCommitAnEmptyTransaction)
{
    EXPECT_TRUE(TTALVCommit::New()->SalvarQuery(all(), false));
    EXPECT_EQ(stored(), QList<int>{1});
}

TEST_F(Commit, TheSecondOfThreeFailingSavesNothing)
{
    // Both rounds insert the same rows. That works because a failed save empties the caches: qrA
    // is back to its one original row before the second round starts.
    for (const bool silent : {false, true}) {
        insert(*queries[0], 10);
        insert(*queries[1], 1); // the key exists
        insert(*queries[2], 30);
        if (silent) {
            EXPECT_FALSE(TTALVCommit::New()->SalvarQuery(all(), true));
        } else {
            try {
                TTALVCommit::New()->SalvarQuery(all(), false);
                FAIL() << "the failure must reach the caller";
            } catch (const AppException& e) {
                EXPECT_TRUE(e.message().startsWith(QLatin1String("qrB(1) - ApplyUpdates: Erro: ")))
                    << e.message().toStdString();
                // The prefix checked above is 29 characters long, so a size over 30 shows that
                // more text follows it.
                EXPECT_GT(e.message().size(), 30) << "the row's error follows";
            }
        }
        EXPECT_EQ(stored(), QList<int>{1}) << "silent " << silent;
        for (TFDQuery* query : all())
            EXPECT_EQ(query->changeCount(), 0) << query->name().toStdString();
        EXPECT_EQ(queries[0]->recordCount(), 1);
    }
}

TEST_F(Commit, AQueryOnAnotherConnectionIsRefusedBeforeAnythingIsApplied)
{
    fb::Connection other(testsupport::embedded(path));
    other.open();
    TFDQuery foreign(&other);
    foreign.setName(QStringLiteral("qrOutra"));
    foreign.setCachedUpdates(true);
    foreign.setSql(QStringLiteral("select * from T"));
    foreign.open();
    insert(*queries[0], 10);
    insert(foreign, 20);

    // qrA comes first in the list and would be applied first, yet it keeps its one change through
    // both calls. The connections are thus compared before the first apply, unlike a failed apply,
    // which discards the changes.
    EXPECT_THROW(TTALVCommit::New()->SalvarQuery({queries[0].get(), &foreign}, false),
                 AppException);
    EXPECT_FALSE(TTALVCommit::New()->SalvarQuery({queries[0].get(), &foreign}, true));
    EXPECT_EQ(stored(), QList<int>{1});
    EXPECT_EQ(queries[0]->changeCount(), 1) << "nothing was attempted, nothing is discarded";
}

TEST_F(Commit, StatementListsAreAllOrNothing)
{
    const auto commit = TTALVCommit::New();
    // Blank statements are skipped, so a list holding nothing else succeeds.
    EXPECT_TRUE(commit->ExecutarSql(connection, {QString(), QStringLiteral("   ")}, false));

    const QStringList failing = {QStringLiteral("insert into T values (40, 'quarenta')"),
                                 QStringLiteral(" "),
                                 QStringLiteral("insert into T values (1, 'repetido')")};
    EXPECT_THROW(commit->ExecutarSql(connection, failing, false), fb::Error);
    EXPECT_FALSE(commit->ExecutarSql(connection, failing, true));
    EXPECT_EQ(stored(), QList<int>{1});

    // Inserting 40 here would hit a duplicate key if either failed run above had left its first
    // statement behind.
    EXPECT_TRUE(commit->ExecutarSql(connection,
                                    {QStringLiteral("insert into T values (40, 'quarenta')"),
                                     QStringLiteral("update T set NOME = 'UM' where ID = 1")},
                                    false));
    EXPECT_EQ(stored(), (QList<int>{1, 40}));
}

} // namespace
