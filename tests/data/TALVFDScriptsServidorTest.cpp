/*
 * Runs the database tools over the network against a real Firebird server: reading versions,
 * running scripts, backup, restore, validation and adding a user. SetUp takes the server's address
 * and folder from the environment and creates a small database there as SYSDBA, and TearDown drops
 * it again. Without a server the tests are skipped, or fail if the environment demands one. A test
 * passes its TFDScripts object to configura before using it, because that is where the target and
 * the credentials are set.
 */
#include "data/TALVFDScriptsUtils.h"

#include "FDScriptsFixture.h"
#include "platform/db/DatabaseTools.h"
#include "platform/db/ScriptRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The tools through the Firebird server that the test script starts; it tells where the server
// is and gives the administrator's password through the environment, never printed.
class FDScriptsServidor : public testing::Test
{
protected:
    void SetUp() override
    {
        host = qEnvironmentVariable("VIZID_FB_SERVER");
        pasta = qEnvironmentVariable("VIZID_FB_SERVER_DIR");
        if (host.isEmpty() || pasta.isEmpty()) {
            // Both exits leave SetUp early, but TearDown still runs afterwards; criado is false by
            // then, so it drops nothing.
            if (qEnvironmentVariable("VIZID_REQUIRE_SERVER") == QLatin1String("1"))
                FAIL() << "the test script should have started the Firebird server";
            GTEST_SKIP() << "no Firebird server started (run scripts/test)";
        }
        senha = qEnvironmentVariable("VIZID_FB_SYSDBA_PASSWORD");
        banco = arquivo(QStringLiteral("FDSCRIPTS"));

        fb::ConnectionParams params;
        params.server = host;
        params.path = banco;
        params.user = QStringLiteral("SYSDBA");
        params.password = senha;
        fb::createDatabase(params);
        // Set once the database exists, even if connecting or filling it fails next, so that
        // TearDown still drops it.
        criado = true;
        fb::Connection conexao(params);
        conexao.open();
        fb::runScript(conexao, QStringLiteral("create table T (A integer, B varchar(20));\n"
                                              "insert into T values (1, 'Saúde');\n"
                                              "insert into T values (2, null);\n"));
    }

    void TearDown() override
    {
        // The name in restaurado stays empty unless the restore test sets it. The try block sits
        // inside the loop so that one failed drop does not keep the other database from being
        // dropped.
        for (const QString& caminho : {banco, restaurado})
            if (criado && !caminho.isEmpty())
                try {
                    fb::ConnectionParams params;
                    params.server = host;
                    params.path = caminho;
                    params.user = QStringLiteral("SYSDBA");
                    params.password = senha;
                    fb::dropDatabase(params);
                } catch (const fb::Error&) {
                }
    }

    // The process number keeps two runs that share the folder apart: process 1234 gets
    // FDSCRIPTS-1234.FDB.
    QString arquivo(const QString& nome) const
    {
        return QDir(pasta).filePath(
            QStringLiteral("%1-%2.FDB").arg(nome).arg(QCoreApplication::applicationPid()));
    }

    // Builds a target such as srv01/3050:/dados/X.FDB. Password goes with User_Name and
    // Default_Password with the administrator's service calls; here both are SYSDBA's.
    // setParamsConfig comes last because it takes over the values assigned before it.
    void configura(TFDScripts& tool, const QString& caminho) const
    {
        tool._paramsConfig.Server_Port_Database = host + QStringLiteral("/3050:") + caminho;
        tool._paramsConfig.User_Name = QStringLiteral("SYSDBA");
        tool._paramsConfig.Password = senha;
        tool._paramsConfig.Default_Password = senha;
        tool.setParamsConfig();
    }

    QString host, pasta, senha, banco, restaurado;
    bool criado = false;
};

TEST_F(FDScriptsServidor, TheServerVersionAndTheDatabaseStructure)
{
    TFDScripts scripts;
    configura(scripts, banco);
    EXPECT_EQ(scripts.server(), host);
    const QString versao = scripts.getVrsFD();
    EXPECT_TRUE(versao.contains(QStringLiteral("Firebird"))) << versao;
    EXPECT_FALSE(scripts._getParams.GetSiglaFD.isEmpty());
    EXPECT_EQ(scripts.getVrsDB(), QStringLiteral("FireBird 3.0"));
    EXPECT_FALSE(scripts.getCaminhoFD().isEmpty());
}

TEST_F(FDScriptsServidor, ScriptsRunThroughTheServer)
{
    TFDScripts scripts;
    configura(scripts, banco);
    EXPECT_TRUE(scripts.execScripts(
        QStringLiteral("insert into T values (3, 'c');\nCOMMIT;\ninsert into T values (4, 'd');"),
        1, true, true, QString()));
    EXPECT_TRUE(scripts.pErrorScriptExec.isEmpty()) << scripts.pErrorScriptExec;
    scripts.conexao().open();
    fb::Statement st(scripts.conexao(), QStringLiteral("select count(*) from T"));
    ASSERT_TRUE(st.fetch());
    // Two rows from SetUp plus one on either side of the script's own COMMIT make four.
    EXPECT_EQ(st.value(0).toInt(), 4);
}

TEST_F(FDScriptsServidor, BackupRestoreAndValidationThroughTheServer)
{
    TFDScripts scripts;
    configura(scripts, banco);
    const QString antes = vizidtest::conteudo(scripts.conexao());
    scripts.closeCnx();

    // The copy lies in the server's folder, whose path has to mean the same place to the server
    // and to this process, which deletes the file at the end.
    const QString copia = QDir(pasta).filePath(
        QStringLiteral("FDSCRIPTS-%1.FBK").arg(QCoreApplication::applicationPid()));
    QStringList progresso;
    ASSERT_TRUE(scripts.execBackup(copia, false, &progresso));
    EXPECT_FALSE(progresso.isEmpty());
    for (const QString& linha : progresso)
        EXPECT_FALSE(linha.contains(QStringLiteral("SYSDBA"))) << linha.toStdString();

    // Stored in the member before the restore starts, so that TearDown drops the restored database
    // even if an assertion ends the test early.
    restaurado = arquivo(QStringLiteral("RESTAURADO"));
    TFDScripts destino;
    configura(destino, restaurado);
    ASSERT_TRUE(destino.execRestore(copia, false, nullptr));
    EXPECT_EQ(vizidtest::conteudo(destino.conexao()), antes);
    destino.closeCnx();

    QStringList relatorio;
    EXPECT_TRUE(destino.execAnalyze(false, &relatorio));
    EXPECT_TRUE(relatorio.isEmpty()) << relatorio.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(destino.pErrorValidateExec.isEmpty());
    QFile::remove(copia);
}

TEST_F(FDScriptsServidor, TheSuiteUserIsAddedWhenMissing)
{
    // Written in capitals because Firebird folds an unquoted name, as in the drop statement below,
    // to upper case, and the search compares the name exactly.
    const QString usuario = QStringLiteral("VIZIDT%1").arg(QCoreApplication::applicationPid());
    TFDScripts scripts;
    configura(scripts, banco);
    scripts._paramsConfig.User_Name = usuario;
    scripts._paramsConfig.Password = QStringLiteral("t%1").arg(QCoreApplication::applicationPid());

    // Drops the user when the test body ends, also after a failed check or an exception, and so
    // before TearDown drops the database it connects to. Errors are swallowed because an exception
    // leaving a destructor would end the program, and the user may never have been created.
    struct Remove
    {
        QString host, banco, senha, usuario;
        ~Remove()
        {
            try {
                fb::ConnectionParams params;
                params.server = host;
                params.path = banco;
                params.user = QStringLiteral("SYSDBA");
                params.password = senha;
                fb::Connection conexao(params);
                conexao.open();
                fb::Statement(conexao, QStringLiteral("drop user ") + usuario).execute();
            } catch (const fb::Error&) {
            }
        }
    } remove{host, banco, senha, usuario};

    EXPECT_TRUE(scripts.verifFD_addUsrDB());
    // The list is asked for as administrator, since Firebird shows an ordinary user no accounts
    // but his own.
    fb::ServiceManager servicos(scripts.servico(true));
    bool achou = false;
    for (const fb::ServiceUser& u : servicos.users())
        achou = achou || u.userName == usuario;
    EXPECT_TRUE(achou);
    // Already there: nothing to add.
    EXPECT_TRUE(scripts.verifFD_addUsrDB());
}

} // namespace
