#include "platform/db/Statement.h"
#include "support/QtPrinters.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

namespace {

// Each template builds from its scripts and holds what the module's tests rely on.
TEST(Fixtures, BuildAndHoldTheirRows)
{
    const struct
    {
        testsupport::Fixture fixture;
        const char* query;
        const char* expected;
    } cases[] = {
        {testsupport::Fixture::Accounting2025,
         "select count(*) || ';' || max(MEXER) || ';' || max(EST) from CADCLI", "1;2025;MG"},
        {testsupport::Fixture::Accounting2025, "select NROSCRIPT from VERSAO", "18650"},
        {testsupport::Fixture::Accounting2025, "select max(CID) from CADCLI",
         "Conceição das Águas"},
        {testsupport::Fixture::Accounting2026, "select max(MEXER) from CADCLI", "2026"},
        {testsupport::Fixture::CodeTables, "select count(*) from ESTADOS_PCASP", "27"},
    };
    testsupport::ScratchFolder folder;
    for (const auto& c : cases) {
        fb::Connection connection(
            testsupport::embedded(testsupport::copyFixture(c.fixture, folder.path())));
        connection.open();
        fb::Statement st(connection, QString::fromUtf8(c.query));
        ASSERT_TRUE(st.fetch()) << c.query;
        EXPECT_EQ(st.value(0).toString(), QString::fromUtf8(c.expected)) << c.query;
    }
}

// Procedures the declaration relies on answer over the sample rows.
TEST(Fixtures, StoredProceduresAnswer)
{
    testsupport::ScratchFolder folder;
    fb::Connection connection(testsupport::embedded(
        testsupport::copyFixture(testsupport::Fixture::Accounting2025, folder.path())));
    connection.open();
    for (const char* query : {"select count(*) from RECEITA_NIVEL('01.01.2025', '30.04.2025')",
                              "select count(*) from DESPESA_NIVEL('01.01.2025', '30.04.2025')",
                              "select count(*) from CALCULA_APAGAR('31.12.2025')"}) {
        fb::Statement st(connection, QString::fromLatin1(query));
        ASSERT_TRUE(st.fetch());
        EXPECT_GT(st.value(0).toInt(), 0) << query;
    }
}

} // namespace
