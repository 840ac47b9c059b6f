/*
 * Checks how script text is cut into statements and how those statements run on an embedded
 * database. The splitting tests need no database: they compare the text and starting line of what
 * fb::splitScript returns. The running test uses the fixture's open connection, lets a duplicate
 * key stop fb::runScript, then queries the same connection to see what was kept.
 */
#include "DbTestBase.h"

#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"

#include <ibase.h>

namespace {

TEST(SplitScript, FollowsSetTermAndIgnoresTerminatorsInsideTextAndComments)
{
    const auto statements =
        fb::splitScript(QStringLiteral("-- header; with a semicolon\n"
                                       "create table T (A varchar(10));\n"
                                       "insert into T values ('a;b'); /* c; d */\n"
                                       "SET TERM ^ ;\n"
                                       "create procedure P as\n"
                                       "begin\n"
                                       "  insert into T values (';');\n"
                                       "end^\n"
                                       "set term ; ^\n"
                                       "\n"
                                       "commit;"));
    // Stops the test here on a wrong count, since the indexing below would run past the end. The
    // two set term lines change the terminator and are not returned as statements.
    ASSERT_EQ(statements.size(), 4u);
    EXPECT_EQ(statements[0].text, QStringLiteral("create table T (A varchar(10))"));
    EXPECT_EQ(statements[0].line, 2);
    EXPECT_EQ(statements[1].text, QStringLiteral("insert into T values ('a;b')"));
    EXPECT_TRUE(statements[2].text.startsWith(QStringLiteral("create procedure P as")));
    EXPECT_TRUE(statements[2].text.endsWith(QStringLiteral("end")));
    EXPECT_EQ(statements[2].line, 5);
    EXPECT_EQ(statements[3].text, QStringLiteral("commit"));
    EXPECT_EQ(statements[3].line, 11);
}

TEST(SplitScript, KeepsAStatementWithoutFinalTerminator)
{
    const auto statements = fb::splitScript(QStringLiteral("select 1 from RDB$DATABASE"));
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].line, 1);
}

using Script = DbTest;

TEST_F(Script, RunsProceduresAndStopsAtTheFailingStatement)
{
    const QString script = QStringLiteral("create table T (A integer not null primary key);\n"
                                          "set term ^ ;\n"
                                          "create procedure ADD_ONE (V integer) as\n"
                                          "begin\n"
                                          "  insert into T values (:V);\n"
                                          "end^\n"
                                          "set term ; ^\n"
                                          "execute procedure ADD_ONE 1;\n"
                                          "execute procedure ADD_ONE 1;\n"
                                          "execute procedure ADD_ONE 2;\n");
    try {
        fb::runScript(connection, script);
        FAIL() << "the duplicate key must stop the script";
    } catch (const fb::ScriptError& e) {
        EXPECT_EQ(e.statementNumber(), 4);
        EXPECT_EQ(e.line(), 9);
        EXPECT_EQ(e.statementText(), QStringLiteral("execute procedure ADD_ONE 1"));
        EXPECT_EQ(e.gdscode(), isc_unique_key_violation);
    }
    // What ran before the failure stays; nothing after it ran.
    fb::Statement count(connection, QStringLiteral("select count(*), max(A) from T"));
    ASSERT_TRUE(count.fetch());
    EXPECT_EQ(count.value(0).toInt(), 1);
    // A maximum of 2 would mean that the last call ran after the failure.
    EXPECT_EQ(count.value(1).toInt(), 1);
}

} // namespace
