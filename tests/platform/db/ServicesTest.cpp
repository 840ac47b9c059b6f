/*
 * Runs backup, restore and repair through the service manager and checks both what it reports and
 * what ends up on disk. The fixture takes its connection, database path and folder from the shared
 * base and adds only the service login. A backup file is the input of each restore, and the tests
 * that make one close the connection first. Failures surface as fb::Error.
 */
#include "platform/db/Services.h"

#include "DbTestBase.h"
#include "platform/db/Statement.h"

#include <QFile>

namespace {

class Services : public DbTest
{
protected:
    fb::ServiceParams local() const
    {
        fb::ServiceParams params;
        params.user = testsupport::kUser;
        return params;
    }
};

TEST_F(Services, BackupAndRestoreKeepTheRows)
{
    fb::Statement(connection, QStringLiteral("create table T (A integer, B varchar(20))"))
        .execute();
    fb::Statement(connection, QStringLiteral("insert into T values (1, 'Saúde')")).execute();
    connection.close();

    const QString copia = folder.file(QStringLiteral("TEST.FBK"));
    const QString restaurado = folder.file(QStringLiteral("RESTAURADO.FDB"));
    QStringList linhas;
    {
        // The inner block destroys the manager before the restored database is opened below.
        fb::ServiceManager servicos(local());
        EXPECT_TRUE(servicos.serverVersion().contains(QStringLiteral("Firebird")));
        servicos.backup(path, copia, true, [&](const QString& l) { linhas << l; });
        fb::RestoreOptions opcoes;
        // This size is read back through mon$page_size, which shows that the option took effect.
        opcoes.pageSize = 16384;
        servicos.restore(copia, restaurado, opcoes, false);
    }
    EXPECT_FALSE(linhas.isEmpty());
    EXPECT_TRUE(QFile::exists(copia));

    fb::Connection outra(testsupport::embedded(restaurado));
    outra.open();
    fb::Statement st(outra,
                     QStringLiteral("select A, B, mon$page_size from T cross join mon$database"));
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.value(0).toInt(), 1);
    EXPECT_EQ(st.value(1).toString(), QStringLiteral("Saúde"));
    EXPECT_EQ(st.value(2).toInt(), 16384);
    EXPECT_FALSE(st.fetch());
}

TEST_F(Services, ARestoreOverAnExistingDatabaseNeedsReplace)
{
    connection.close();
    const QString copia = folder.file(QStringLiteral("TEST.FBK"));
    fb::ServiceManager servicos(local());
    servicos.backup(path, copia, false);
    // The copy is restored onto its own source, so the target surely exists and only the replace
    // option differs between the two calls.
    EXPECT_THROW(servicos.restore(copia, path, {}, false), fb::Error);
    fb::RestoreOptions substitui;
    substitui.replace = true;
    EXPECT_NO_THROW(servicos.restore(copia, path, substitui, false));
}

TEST_F(Services, FailuresCarryTheServersMessage)
{
    fb::ServiceManager servicos(local());
    try {
        servicos.repair(folder.file(QStringLiteral("NAO_EXISTE.FDB")), fb::RepairValidate);
        FAIL() << "a missing database was validated";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NAO_EXISTE.FDB"))) << e.message();
    }
}

} // namespace
