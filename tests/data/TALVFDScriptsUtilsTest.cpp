/*
 * Checks the database tools without a server: how a target text is split, how version texts and
 * on-disk structure numbers become release names, and how scripts, backup, restore and validation
 * behave on a copy of a fixture database. Tests write into _paramsConfig and then call
 * setParamsConfig, which takes the values over. Version data comes back in _getParams, and failure
 * texts in the pError fields. The table-driven tests run one body over rows of input and expected
 * text.
 */
#include "data/TALVFDScriptsUtils.h"

#include "FDScriptsFixture.h"
#include "platform/db/Statement.h"
#include "platform/ini/Settings.h"

#include <QDir>
#include <QFile>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// ---- the settings record --------------------------------------------------------------------

struct AlvoCase
{
    // The target as it would be typed; the other three fields are the parts expected from it.
    const char* alvo;
    const char* servidor;
    const char* porta;
    const char* banco;
};

class AlvoDividido : public testing::TestWithParam<AlvoCase>
{
};

// The constructor presets a server and a port, so the rows that expect them empty also show that a
// target holding just a path clears both.
TEST_P(AlvoDividido, SplitsServerPortAndDatabase)
{
    TFDScripts scripts;
    scripts._paramsConfig.Server_Port_Database = QString::fromUtf8(GetParam().alvo);
    scripts.setParamsConfig();
    EXPECT_EQ(scripts.server(), QString::fromUtf8(GetParam().servidor));
    EXPECT_EQ(scripts.port(), QString::fromUtf8(GetParam().porta));
    EXPECT_EQ(scripts.pDatabase(), QString::fromUtf8(GetParam().banco));
}

// A lone colon is read in two ways. In C:\TALV\Dados\TALV2025.FDB it belongs to the drive, so the
// whole text is the path; in srv01:/srv/talv/TALV2025.FDB it ends the server's name, and the port
// becomes 3050. With a port given, the colon after it separates and the drive's colon stays in the
// path. Blanks around the parts are dropped.
INSTANTIATE_TEST_SUITE_P(Alvos, AlvoDividido,
                         testing::Values(AlvoCase{"srv01/3051:C:\\TALV\\Dados\\TALV2025.FDB",
                                                  "srv01", "3051", "C:\\TALV\\Dados\\TALV2025.FDB"},
                                         // A Windows path alone has one ":" only.
                                         AlvoCase{"C:\\TALV\\Dados\\TALV2025.FDB", "", "",
                                                  "C:\\TALV\\Dados\\TALV2025.FDB"},
                                         AlvoCase{" srv01 / 3050 : /srv/talv/TALV2025.FDB ",
                                                  "srv01", "3050", "/srv/talv/TALV2025.FDB"},
                                         AlvoCase{"TALV2025.FDB", "", "", "TALV2025.FDB"},
                                         AlvoCase{"srv01:/srv/talv/TALV2025.FDB", "srv01", "3050",
                                                  "/srv/talv/TALV2025.FDB"}));

TEST(FDScriptsConfig, AnEmptyTargetKeepsThePreviousOne)
{
    TFDScripts scripts;
    EXPECT_EQ(scripts.server(), QStringLiteral("localhost"));
    EXPECT_EQ(scripts.port(), QStringLiteral("3050"));
    scripts._paramsConfig.Server_Port_Database = QStringLiteral("srv01/3051:/d/T.FDB");
    scripts.setParamsConfig();
    // Blanks count as no target at all, so srv01 and /d/T.FDB stay. This differs from a target
    // with only a path, which clears the server.
    scripts._paramsConfig.Server_Port_Database = QStringLiteral("  ");
    scripts.setParamsConfig();
    EXPECT_EQ(scripts.server(), QStringLiteral("srv01"));
    EXPECT_EQ(scripts.pDatabase(), QStringLiteral("/d/T.FDB"));
}

TEST(FDScriptsConfig, DefaultsOfTheConstructor)
{
    TFDScripts scripts;
    EXPECT_EQ(scripts._paramsConfig.PageSize, QStringLiteral("8192"));
    EXPECT_EQ(scripts._paramsConfig.DefaultCharacter, QStringLiteral("WIN1252"));
    EXPECT_EQ(scripts._paramsConfig.Default_User_Name, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(scripts.clientLib().endsWith(QStringLiteral("/fbclient.dll")));
    // -1 means that no script has run yet.
    EXPECT_EQ(scripts.nroScriptExec(), -1);
}

TEST(FDScriptsConfig, TheAdministratorPasswordIsAnInstallationSetting)
{
    testsupport::ScratchFolder folder;
    const QString arquivo = folder.file(QStringLiteral("vizid.ini"));
    QFile ini(arquivo);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[VIZID]\r\nSenhaAdministrador=segredo-da-instalacao\r\n");
    ini.close();
    // The password is picked up when the object is built. Switching the settings file between the
    // two constructions therefore leaves the first object with its password and gives the second
    // none.
    ini::Settings::useFile(arquivo);
    TFDScripts configurado;
    ini::Settings::useFile(folder.file(QStringLiteral("nenhum.ini")));
    TFDScripts semConfiguracao;
    EXPECT_TRUE(configurado._paramsConfig.Default_Password ==
                QStringLiteral("segredo-da-instalacao"));
    EXPECT_TRUE(semConfiguracao._paramsConfig.Default_Password.isEmpty());
    // EXPECT_TRUE on a comparison reports just the expression when it fails, where EXPECT_EQ would
    // print both passwords.
    EXPECT_TRUE(configurado.servico(true).password == configurado._paramsConfig.Default_Password);
    // The non-administrator variant does not fall back to the administrator's password: Password
    // was never set here, so it stays empty.
    EXPECT_TRUE(configurado.servico(false).password.isEmpty());
}

TEST(FDScriptsConfig, AMissingClientLibraryFallsBackToTheExecutableFolder)
{
    testsupport::ScratchFolder folder;
    TFDScripts scripts;
    const QString padrao = scripts.clientLib();
    // Naming a file that does not exist is no error; the default path simply remains in force.
    scripts._paramsConfig.ClientLib = folder.file(QStringLiteral("nao-existe.so"));
    scripts.setParamsConfig();
    EXPECT_EQ(scripts.clientLib(), padrao);

    const QString existente = folder.file(QStringLiteral("libfbclient.so"));
    // An empty file is enough, because setParamsConfig looks at whether the file exists and does
    // not load it. The temporary QFile closes at the end of the statement and leaves the file on
    // disk.
    QFile(existente).open(QIODevice::WriteOnly);
    scripts._paramsConfig.ClientLib = existente;
    scripts.setParamsConfig();
    EXPECT_EQ(scripts.clientLib(), existente);
}

TEST(FDScriptsConfig, LocalhostConnectsLocallyButTheServicesUseItsPort)
{
    for (const char* servidor : {"localhost", "127.0.0.1"}) {
        TFDScripts scripts;
        scripts._paramsConfig.Server_Port_Database =
            QString::fromLatin1(servidor) + QStringLiteral("/3050:/srv/talv/TALV2025.FDB");
        scripts._paramsConfig.User_Name = QStringLiteral("MNHAWMO1");
        scripts.setParamsConfig();
        // Until a connection form is chosen, the whole target, server and port included, stands in
        // the Database parameter.
        EXPECT_TRUE(scripts.paramsConexao().contains(QStringLiteral("Database=") +
                                                     scripts._paramsConfig.Server_Port_Database));

        // The server form takes the target apart: Database gets the bare path, and the protocol
        // depends on the server's name. Both spellings of the local machine give Local, while
        // srv01 below gives TCPIP.
        scripts.setParamsConexao(TFDScripts::FormaConexao::Servidor);
        const QStringList& params = scripts.paramsConexao();
        EXPECT_TRUE(params.contains(QStringLiteral("Protocol=Local"))) << servidor;
        EXPECT_TRUE(params.contains(QStringLiteral("Database=/srv/talv/TALV2025.FDB")));
        EXPECT_TRUE(params.contains(QStringLiteral("SQLDialect=3")));

        // The services keep the server's name and port even though the database connection is
        // local. The port arrives as a number, converted from the text 3050.
        const fb::ServiceParams servico = scripts.servico(false);
        EXPECT_EQ(servico.server, QString::fromLatin1(servidor));
        EXPECT_EQ(servico.port, 3050);
        EXPECT_EQ(servico.user, QStringLiteral("MNHAWMO1"));
        // The administrator's variant takes the default user set by the constructor and ignores
        // User_Name.
        EXPECT_EQ(scripts.servico(true).user, QStringLiteral("SYSDBA"));
    }
    TFDScripts remoto;
    remoto._paramsConfig.Server_Port_Database = QStringLiteral("srv01/3050:/d/T.FDB");
    remoto.setParamsConfig();
    remoto.setParamsConexao(TFDScripts::FormaConexao::Servidor);
    EXPECT_TRUE(remoto.paramsConexao().contains(QStringLiteral("Protocol=TCPIP")));
}

// ---- versions -------------------------------------------------------------------------------

struct VersaoCase
{
    // The version text as the server gives it; the remaining fields are the results expected in
    // the record.
    const char* versao;
    const char* descricao;
    const char* sigla;
    // Empty where the record is to name no client version: in this table 2.5 and 5.0 carry one,
    // taken from the version text, and 3.0, 1.5, 4.0 and the unknown release do not.
    const char* cliente;
};

class VersaoServidor : public testing::TestWithParam<VersaoCase>
{
};

TEST_P(VersaoServidor, NamesTheRelease)
{
    TGetParams params;
    params.GetFD = QString::fromUtf8(GetParam().versao);
    params.GetODS = QStringLiteral("12.0");
    descreveVersaoFD(params);
    EXPECT_EQ(params.GetDescFD, QString::fromUtf8(GetParam().descricao));
    EXPECT_EQ(params.GetSiglaFD, QString::fromUtf8(GetParam().sigla));
    EXPECT_EQ(params.GetVrsFBClientRequired, QString::fromUtf8(GetParam().cliente));
}

// From WI-V2.5.9.27139 the leading 2.5 selects FB25, and everything after the V up to the blank,
// 2.5.9.27139, becomes the required client version. The platform letters in front, LI or WI, play
// no part in the names expected here.
INSTANTIATE_TEST_SUITE_P(
    Versoes, VersaoServidor,
    testing::Values(VersaoCase{"LI-V3.0.11.33637 Firebird 3.0", "FireBird 3.0", "FB30", ""},
                    VersaoCase{"WI-V2.5.9.27139 Firebird 2.5", "FireBird 2.5", "FB25",
                               "2.5.9.27139"},
                    VersaoCase{"WI-V1.5.6.5026 Firebird 1.5", "FireBird 1.5", "FB15", ""},
                    VersaoCase{"LI-V4.0.2.2816 Firebird 4.0", "FireBird 4.0", "FB40", ""},
                    VersaoCase{"LI-V5.0.1.1469 Firebird 5.0", "FireBird 5.0", "FB50", "5.0.1.1469"},
                    // Not a known release: the on-disk structure read before.
                    VersaoCase{"LI-V6.0.0.1 Firebird 6.0", "12.0", "12.0", ""}));

struct OdsCase
{
    // The structure number, major and minor, as the database reports it; the two fields after it
    // are the expected names.
    const char* ods;
    const char* descricao;
    const char* sigla;
};

class VersaoODS : public testing::TestWithParam<OdsCase>
{
};

TEST_P(VersaoODS, NamesTheRelease)
{
    TGetParams params;
    params.GetODS = QString::fromUtf8(GetParam().ods);
    descreveODS(params);
    EXPECT_EQ(params.GetDescODS, QString::fromUtf8(GetParam().descricao));
    EXPECT_EQ(params.GetSiglaODS, QString::fromUtf8(GetParam().sigla));
}

// An unknown number such as 14.0 gets a description with a text in front of it but a bare short
// name, whereas an unknown server version uses the bare number for both.
INSTANTIATE_TEST_SUITE_P(Estruturas, VersaoODS,
                         testing::Values(OdsCase{"12.0", "FireBird 3.0", "FB30"},
                                         OdsCase{"11.2", "FireBird 2.5", "FB25"},
                                         OdsCase{"13.1", "FireBird 5.0", "FB50"},
                                         OdsCase{"14.0", "FireBird OSD 14.0", "14.0"}));

// ---- on the embedded engine -----------------------------------------------------------------

class FDScriptsEmbedded : public testing::Test
{
protected:
    void SetUp() override
    {
        // Tests create tables and change data, so they work on a copy. The target is a bare path,
        // which makes the embedded engine open the file directly.
        path = testsupport::copyFixture(testsupport::Fixture::Accounting2025, folder.path());
        configura(scripts, path);
    }

    // Static and given the tool as an argument because several tests configure a second tool
    // beside the fixture's own. No password is set, since the embedded engine does not ask for
    // one.
    static void configura(TFDScripts& tool, const QString& banco)
    {
        tool._paramsConfig.Server_Port_Database = banco;
        tool._paramsConfig.User_Name = testsupport::kUser;
        tool.setParamsConfig();
    }

    // Opens the connection itself, so that a test can call it straight after a script, whatever
    // state the script left the connection in. The table's name goes into the statement as it is.
    int linhas(const QString& tabela)
    {
        scripts.conexao().open();
        fb::Statement st(scripts.conexao(), QStringLiteral("select count(*) from ") + tabela);
        st.fetch();
        return st.value(0).toInt();
    }

    // The folder is declared before the tool so that the tool, with its connection to the file
    // inside, is destroyed first.
    testsupport::ScratchFolder folder;
    QString path;
    TFDScripts scripts;
};

TEST_F(FDScriptsEmbedded, ReadsTheOnDiskStructure)
{
    // This call also fills _getParams, so it has to come before the fields are read. Structure
    // 12.0 leads to FireBird 3.0 and FB30.
    EXPECT_EQ(scripts.getVrsDB(), QStringLiteral("FireBird 3.0"));
    EXPECT_EQ(scripts._getParams.GetODS, QStringLiteral("12.0"));
    EXPECT_EQ(scripts._getParams.GetSiglaODS, QStringLiteral("FB30"));
    EXPECT_EQ(scripts._getParams.GetDescPageSize,
              QStringLiteral("Pag. ") + scripts._getParams.GetPageSize);
    // Without this check an empty page size would pass unnoticed, because the comparison above
    // would then hold for the bare prefix.
    EXPECT_FALSE(scripts._getParams.GetPageSize.isEmpty());
}

TEST_F(FDScriptsEmbedded, TheServerVersionText)
{
    const QString versao = scripts.getVrsFD();
    // The engine writes Firebird, the derived description below writes FireBird; the comparisons
    // are case-sensitive, so the two spellings are not interchangeable.
    EXPECT_TRUE(versao.contains(QStringLiteral("Firebird 3.0"))) << versao;
    EXPECT_EQ(scripts._getParams.GetDescFD, QStringLiteral("FireBird 3.0"));
    EXPECT_EQ(scripts._getParams.GetSiglaFD, QStringLiteral("FB30"));
}

TEST_F(FDScriptsEmbedded, TestConnection)
{
    EXPECT_TRUE(scripts.testCnx(false));
    EXPECT_TRUE(scripts.conexao().connected());
    scripts.closeCnx();
    EXPECT_FALSE(scripts.conexao().connected());

    TFDScripts ausente;
    configura(ausente, folder.file(QStringLiteral("NAO_EXISTE.FDB")));
    // The argument selects how a failure is reported: false turns it into a false result, true
    // lets the database error through. Either way nothing is left connected after the first call.
    EXPECT_FALSE(ausente.testCnx(false));
    EXPECT_FALSE(ausente.conexao().connected());
    EXPECT_THROW(ausente.testCnx(true), fb::Error);
}

TEST_F(FDScriptsEmbedded, NoOtherProgramAttached)
{
    // The tool does not report itself, and nothing else uses this copy, so the list is empty.
    EXPECT_EQ(scripts.getListaProcessosConectados(), QString());
}

TEST_F(FDScriptsEmbedded, AScriptWithoutTransactionGoesOnAfterAFailure)
{
    const QString script = QStringLiteral("create table T_SCRIPT (A integer, B varchar(10));\n"
                                          "insert into T_SCRIPT values (1, 'Sim!');\n"
                                          "insert into T_NAO_EXISTE values (2);\n"
                                          "insert into T_SCRIPT values (3, 'A & B');\n");
    // The result is true although the third statement fails: without a transaction the failure is
    // only recorded in pErrorScriptExec, and the statements after it still run. Of the three
    // inserts two succeed, hence two rows. A caller who needs to know about failures has to read
    // the error text.
    EXPECT_TRUE(scripts.execScripts(script, 12, false, true, QString()));
    EXPECT_EQ(scripts.nroScriptExec(), 12);
    EXPECT_TRUE(scripts.pErrorScriptExec.contains(QStringLiteral("T_NAO_EXISTE")))
        << scripts.pErrorScriptExec;
    EXPECT_EQ(linhas(QStringLiteral("T_SCRIPT")), 2);
    // "!" and "&" reach the database as written.
    scripts.conexao().open();
    fb::Statement st(scripts.conexao(), QStringLiteral("select B from T_SCRIPT order by A"));
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("Sim!"));
    ASSERT_TRUE(st.fetch());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("A & B"));
}

TEST_F(FDScriptsEmbedded, AScriptInATransactionIsAllOrNothing)
{
    // The table is created by a separate run so that it already exists, committed, when the
    // failing script is rolled back.
    ASSERT_TRUE(scripts.execScripts(QStringLiteral("create table T_SCRIPT (A integer);"), 1, false,
                                    true, QString()));
    // The text 'x' does not convert to an integer, so the second insert fails and the first, valid
    // one is undone with it, leaving no rows.
    const QString script = QStringLiteral("insert into T_SCRIPT values (1);\n"
                                          "insert into T_SCRIPT values ('x');\n");
    EXPECT_FALSE(scripts.execScripts(script, 7, true, true, QString()));
    // The number given to the run, here 7, closes the error text and tells which script of a
    // series failed.
    EXPECT_TRUE(scripts.pErrorScriptExec.endsWith(QStringLiteral("Erro script 7")))
        << scripts.pErrorScriptExec;
    EXPECT_EQ(linhas(QStringLiteral("T_SCRIPT")), 0);

    EXPECT_TRUE(scripts.execScripts(QStringLiteral("insert into T_SCRIPT values (1);"), 8, true,
                                    true, QString()));
    // A successful run clears the text that the failed one left.
    EXPECT_TRUE(scripts.pErrorScriptExec.isEmpty());
    EXPECT_EQ(linhas(QStringLiteral("T_SCRIPT")), 1);
}

TEST_F(FDScriptsEmbedded, AScriptWithCommitRunsWithoutAutomaticCommit)
{
    const QString script = QStringLiteral("create table T_SCRIPT (A integer);\nCOMMIT;\n"
                                          "insert into T_SCRIPT values (1);\n"
                                          "insert into T_SCRIPT values (2);\n");
    // A COMMIT inside the script switches automatic commit off, since the script then decides for
    // itself where its transactions end. The two inserts after it have no COMMIT of their own and
    // are still found.
    EXPECT_TRUE(scripts.execScripts(script, 3, false, true, QString()));
    EXPECT_FALSE(scripts.autoCommitScript());
    EXPECT_EQ(linhas(QStringLiteral("T_SCRIPT")), 2);

    EXPECT_TRUE(scripts.execScripts(QStringLiteral("insert into T_SCRIPT values (3);"), 4, false,
                                    true, QString()));
    // The switch follows the latest script: this one contains no COMMIT, so automatic commit is on
    // again.
    EXPECT_TRUE(scripts.autoCommitScript());
    // A blank script counts as success but leaves no trace, so the number stays at 4 and does not
    // become 5.
    EXPECT_TRUE(scripts.execScripts(QStringLiteral("   "), 5, false, true, QString()));
    EXPECT_EQ(scripts.nroScriptExec(), 4) << "an empty script is not run";
}

TEST_F(FDScriptsEmbedded, TheSessionHooksRunBeforeTheScript)
{
    // Declared before the session and the tool because the hooks hold a reference to it.
    QStringList chamadas;
    SessaoScripts sessao;
    // The hook receives the user passed as the last argument of execScripts and needs a connection
    // that is already open.
    sessao.iniciaComUsuario = [&](fb::Connection& c, const QString& usuario) {
        chamadas << QStringLiteral("usuario ") + usuario;
        EXPECT_TRUE(c.connected());
    };
    // The error is thrown on purpose: a failure in this hook must neither stop the script nor
    // appear in pErrorScriptExec.
    sessao.desligaLog = [&](fb::Connection&) {
        chamadas << QStringLiteral("desliga");
        throw fb::Error(QStringLiteral("ignorado"));
    };
    TFDScripts comSessao(sessao);
    configura(comSessao, path);
    EXPECT_TRUE(comSessao.execScripts(QStringLiteral("create table T_SCRIPT (A integer);"), 1, true,
                                      false, QStringLiteral("ANA")));
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("usuario ANA"), QStringLiteral("desliga")}));
    EXPECT_TRUE(comSessao.pErrorScriptExec.isEmpty());

    chamadas.clear();
    // With the fourth argument true and no user, neither hook is called; the run above had false
    // and a user, and called both.
    EXPECT_TRUE(comSessao.execScripts(QStringLiteral("insert into T_SCRIPT values (1);"), 2, true,
                                      true, QString()));
    EXPECT_TRUE(chamadas.isEmpty());
}

TEST_F(FDScriptsEmbedded, BackupThenRestoreGivesTheSameRows)
{
    // Taken before the backup, as the reference for the restored database. The connection is
    // closed afterwards, so the backup starts without it.
    const QString antes = vizidtest::conteudo(scripts.conexao());
    scripts.closeCnx();

    QStringList progresso;
    const QString copia = folder.file(QStringLiteral("TALV2025.FBK"));
    ASSERT_TRUE(scripts.execBackup(copia, true, &progresso));
    EXPECT_TRUE(QFile::exists(copia));
    EXPECT_FALSE(progresso.isEmpty()) << "verbose output expected";
    EXPECT_TRUE(scripts.pErrorBackupExec.isEmpty());

    const QString restaurado = folder.file(QStringLiteral("RESTAURADO.FDB"));
    TFDScripts destino;
    // The file does not exist yet. Configuring just stores the path, and the restore creates the
    // database there.
    configura(destino, restaurado);
    ASSERT_TRUE(destino.execRestore(copia, false, nullptr));
    EXPECT_TRUE(destino.pErrorRestoreExec.isEmpty());
    EXPECT_EQ(vizidtest::conteudo(destino.conexao()), antes);

    // The restore replaces an existing database.
    destino.closeCnx();
    // The second restore goes over the file made by the first. The connection is closed
    // beforehand, because a database in use cannot be replaced.
    ASSERT_TRUE(destino.execRestore(copia, false, nullptr));
    EXPECT_EQ(vizidtest::conteudo(destino.conexao()), antes);

    // A blank file name is refused with a plain false; an unusable path, by contrast, raises an
    // error.
    EXPECT_FALSE(scripts.execBackup(QStringLiteral("  "), false, nullptr));
    EXPECT_FALSE(scripts.execRestore(QString(), false, nullptr));
}

TEST_F(FDScriptsEmbedded, ProgressLinesHideTheUserNamesUnlessAllowed)
{
    // Every verbose line of the backup starts with "gbak:": as a user name it is hidden.
    scripts._paramsConfig.Default_User_Name = QStringLiteral("gbak");
    QStringList escondidas, visiveis;
    // The second argument decides whether user names may appear in the progress lines; the two
    // backups differ in it and in the file name.
    ASSERT_TRUE(scripts.execBackup(folder.file(QStringLiteral("A.FBK")), false, &escondidas));
    ASSERT_TRUE(scripts.execBackup(folder.file(QStringLiteral("B.FBK")), true, &visiveis));
    // Has to be an ASSERT, because calling first() on an empty list is undefined.
    ASSERT_FALSE(escondidas.isEmpty());
    // The name gives way to five asterisks although it has four letters, and the colon after it
    // stays.
    EXPECT_TRUE(escondidas.first().startsWith(QStringLiteral("*****:"))) << escondidas.first();
    EXPECT_TRUE(visiveis.first().startsWith(QStringLiteral("gbak:"))) << visiveis.first();
}

TEST_F(FDScriptsEmbedded, AFailedBackupKeepsItsMessageAndRaises)
{
    // The folders in this path do not exist, so the backup file cannot be created. The caller gets
    // the exception, and the message also stays in pErrorBackupExec for later display.
    EXPECT_THROW(
        scripts.execBackup(folder.file(QStringLiteral("nao/existe/A.FBK")), false, nullptr),
        fb::Error);
    EXPECT_FALSE(scripts.pErrorBackupExec.isEmpty());
}

TEST_F(FDScriptsEmbedded, ValidationReportsACleanDatabase)
{
    // Closed first, so that the validation does not meet an attachment of the tool's own.
    scripts.closeCnx();
    QStringList relatorio;
    EXPECT_TRUE(scripts.execAnalyze(false, &relatorio));
    // An empty report is the good result; on failure its lines are joined into the test's message.
    EXPECT_TRUE(relatorio.isEmpty()) << relatorio.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(scripts.pErrorValidateExec.isEmpty());
    // The sweep reports its failures in the same field as the validation, so that field is checked
    // again after it.
    EXPECT_TRUE(scripts.execSweep(false, &relatorio));
    EXPECT_TRUE(scripts.pErrorValidateExec.isEmpty());
}

} // namespace
