/*
 * Takes a database through its whole life over a server connection: create, connect, write, read
 * back and drop. The host, folder and password come from environment variables, and without a host
 * or folder the test skips or fails before touching any database. One set of parameters serves the
 * creation, the connection and the drop.
 */
#include "platform/db/DatabaseTools.h"
#include "platform/db/Statement.h"

#include <QCoreApplication>
#include <QDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The test script starts the Firebird server and tells the tests where it is. The password comes
// through the environment and is never printed.
TEST(Server, ConnectsThroughLocalhost)
{
    const QString host = qEnvironmentVariable("VIZID_FB_SERVER");
    const QString folder = qEnvironmentVariable("VIZID_FB_SERVER_DIR");
    if (host.isEmpty() || folder.isEmpty()) {
        // With this variable set to 1, a server that did not start fails the run instead of
        // passing as a skip.
        if (qEnvironmentVariable("VIZID_REQUIRE_SERVER") == QLatin1String("1"))
            FAIL() << "the test script should have started the Firebird server";
        GTEST_SKIP() << "no Firebird server started (run scripts/test)";
    }

    fb::ConnectionParams params;
    params.server = host;
    // The process id keeps test processes running at the same time from sharing a file.
    params.path = QDir(folder).filePath(
        QStringLiteral("SERVER-%1.FDB").arg(QCoreApplication::applicationPid()));
    params.user = QStringLiteral("SYSDBA");
    params.password = qEnvironmentVariable("VIZID_FB_SYSDBA_PASSWORD");
    ASSERT_TRUE(params.databaseString().startsWith(host + QLatin1Char(':')));

    fb::createDatabase(params);
    {
        // The block ends the statements and the connection before the database is dropped.
        fb::Connection connection(params);
        ASSERT_TRUE(connection.open());
        fb::Statement(connection, QStringLiteral("create table T (NOME varchar(40))")).execute();
        fb::Statement(connection, QStringLiteral("insert into T values (:N)"))
            .bind("N", QStringLiteral("Gerador de Arquivos - Saúde"))
            .execute();
        // T holds one row and the filter keeps this attachment's own row, so the cross join gives
        // one row. The protocol column is null for an embedded attachment.
        fb::Statement select(
            connection,
            QStringLiteral("select NOME, mon$remote_protocol from T cross join mon$attachments"
                           " where mon$attachment_id = current_connection"));
        ASSERT_TRUE(select.fetch());
        EXPECT_EQ(select.value(0).toString(), QStringLiteral("Gerador de Arquivos - Saúde"));
        EXPECT_FALSE(select.value(1).toString().isEmpty()) << "not a remote attachment";
    }
    fb::dropDatabase(params);
}

} // namespace
