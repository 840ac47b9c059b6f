#include "DbTestBase.h"

#include "platform/db/DatabaseTools.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace {

TEST(Connection, DatabaseStringNamesServerPortAndPath)
{
    const struct
    {
        const char* server;
        int port;
        const char* expected;
    } cases[] = {
        {"", 0, "/srv/TALV2025.FDB"},
        {"localhost", 0, "localhost:/srv/TALV2025.FDB"},
        {"db01", 3051, "db01/3051:/srv/TALV2025.FDB"},
    };
    for (const auto& c : cases) {
        fb::ConnectionParams params;
        params.server = QString::fromLatin1(c.server);
        params.port = c.port;
        params.path = QStringLiteral("/srv/TALV2025.FDB");
        EXPECT_EQ(params.databaseString().toStdString(), c.expected);
    }
}

using Connections = DbTest;

TEST_F(Connections, SilentCancelInTheHookLeavesTheConnectionClosed)
{
    fb::Connection other(testsupport::embedded(path));
    int calls = 0;
    other.setBeforeConnect([&](fb::ConnectionParams&) {
        ++calls;
        throw fb::Cancelled();
    });
    EXPECT_NO_THROW(EXPECT_FALSE(other.open()));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(other.connected());
}

TEST_F(Connections, HookMayAdjustTheParametersAndFailuresPropagate)
{
    fb::Connection other(testsupport::embedded(folder.file(QStringLiteral("MISSING.FDB"))));
    EXPECT_THROW(other.open(), fb::Error);
    EXPECT_FALSE(other.connected());

    other.setBeforeConnect([&](fb::ConnectionParams& params) { params.path = path; });
    EXPECT_TRUE(other.open());
    EXPECT_TRUE(other.connected());
}

TEST_F(Connections, ConnectOnUseOpensAClosedConnection)
{
    connection.close();
    EXPECT_THROW(fb::Statement(connection, QStringLiteral("select 1 from RDB$DATABASE")),
                 fb::Error);
    connection.setConnectOnUse(true);
    fb::Statement st(connection, QStringLiteral("select 1 from RDB$DATABASE"));
    EXPECT_TRUE(connection.connected());
    EXPECT_TRUE(st.fetch());
}

TEST_F(Connections, ClosingRollsBackOpenTransactions)
{
    fb::Statement(connection, QStringLiteral("create table T (A integer)")).execute();
    fb::Transaction pending(connection);
    fb::Statement(pending, QStringLiteral("insert into T values (1)")).execute();
    connection.close();
    EXPECT_FALSE(pending.active());
    EXPECT_FALSE(connection.connected());

    connection.open();
    fb::Statement count(connection, QStringLiteral("select count(*) from T"));
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.value(0).toInt(), 0);
}

TEST_F(Connections, CopiedAndDroppedDatabases)
{
    fb::Statement(connection, QStringLiteral("create table T (A integer)")).execute();
    connection.close();
    const QString copy = folder.file(QStringLiteral("COPY.FDB"));
    fb::copyDatabaseFile(path, copy);
    {
        fb::Connection c(testsupport::embedded(copy));
        c.open();
        fb::Statement st(c, QStringLiteral("select rdb$character_set_name from rdb$database"));
        ASSERT_TRUE(st.fetch());
        EXPECT_EQ(st.value(0).toString(), QStringLiteral("WIN1252"));
    }
    fb::dropDatabase(testsupport::embedded(copy));
    EXPECT_FALSE(QFile::exists(copy));
}

} // namespace
