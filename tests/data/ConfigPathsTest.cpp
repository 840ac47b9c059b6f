/*
 * Checks how the settings in TALV.INI become folders, database paths and failure reports. Each
 * test writes an ini text, with {T} standing for the scratch folder, and then asks for a path or a
 * check. getCaminhoBanco turns a short code into a folder, getCaminhoIni picks the folder of the
 * ini file itself, and checkDatabase opens a file in a coded folder and explains a failure that
 * testaConexaoBanco reduces to false. The settings are read again after a rewrite, so one test can
 * go through several of them in turn.
 */
#include "StartupFixture.h"

#include "data/ConfigPaths.h"
#include "platform/os/UniqueFd.h"
#include "platform/text/Convert.h"
#include "support/QtPrinters.h"

#include <QFileInfo>

#include <ibase.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

namespace {

struct PathCase
{
    const char* ini; // section TALV, "{T}" the scratch folder
    const char* code;
    // May hold {T} as well. The test body replaces it, because these constants are built before a
    // scratch folder exists.
    const char* expected;
};

// Server mode, chosen by a filled Servidor. D codes go through Diretorio_Servidor, the server's
// folder as mounted here, while B codes give the server's own path after "srv01:".
const char* const kServer = "[TALV]\r\nAno=2024\r\nServidor=srv01\r\nSO_Servidor=LINUX\r\n"
                            "Caminho_Base_Dados=/dados/TALV_8/Cidade/\r\n"
                            "Diretorio_Servidor={T}/mnt/TALV_8/Cidade/\r\n";
// Section and keys are spelled in another case on purpose. The path has a drive letter and
// backslashes, and the expected folders keep backslashes even though SO_Servidor says linux.
const char* const kServerWindows = "[talv]\r\nANO=2024\r\nservidor=srv01\r\nSO_Servidor=linux\r\n"
                                   "Caminho_Base_Dados=C:\\TALV_8\\Cidade\\\r\n";
// Local mode, chosen by an empty Servidor. Diretorio_Servidor is filled only to show that it is
// ignored, and talv_8 is in lower case so that the tests can tell a copied path from a rebuilt
// one.
const char* const kLocal = "[TALV]\r\nAno=2024\r\nCaminho_Base_Dados={T}/dados/talv_8/Cidade/\r\n"
                           "Servidor=\r\nDiretorio_Servidor=/nao/usado/\r\n";

class DatabaseFolders : public IniFolderTest, public testing::WithParamInterface<PathCase>
{
};

TEST_P(DatabaseFolders, ResolveTheCode)
{
    writeTalvIni(QString::fromLatin1(GetParam().ini));
    const QString expected =
        QString::fromLatin1(GetParam().expected).replace(QLatin1String("{T}"), root);
    EXPECT_EQ(getCaminhoBanco(QString::fromLatin1(GetParam().code)), expected) << GetParam().code;
}

// After the D or B, A goes back and S goes forward from Ano, by one year unless a digit says
// otherwise: with 2024, DA3 gives 2021, DA gives 2023, BS2 gives 2026 and B2A gives 2022. Codes
// work in lower case too, and an unknown one gives an empty string. BKT and BKAB name the server's
// path without the "srv01:" prefix. TABDEF lies beside Cidade, not under the year.
INSTANTIATE_TEST_SUITE_P(
    Server, DatabaseFolders,
    testing::Values(PathCase{kServer, "D", "{T}/mnt/TALV_8/Cidade/ARQ2024/"},
                    PathCase{kServer, "B", "srv01:/dados/TALV_8/Cidade/ARQ2024/"},
                    PathCase{kServer, "DA3", "{T}/mnt/TALV_8/Cidade/ARQ2021/"},
                    PathCase{kServer, "DA", "{T}/mnt/TALV_8/Cidade/ARQ2023/"},
                    PathCase{kServer, "BS", "srv01:/dados/TALV_8/Cidade/ARQ2025/"},
                    PathCase{kServer, "BS2", "srv01:/dados/TALV_8/Cidade/ARQ2026/"},
                    PathCase{kServer, "ba", "srv01:/dados/TALV_8/Cidade/ARQ2023/"},
                    PathCase{kServer, "B2A", "srv01:/dados/TALV_8/Cidade/ARQ2022/"},
                    PathCase{kServer, "B5A", "srv01:/dados/TALV_8/Cidade/ARQ2019/"},
                    PathCase{kServer, "TB", "srv01:/dados/TALV_8/TABDEF/"},
                    PathCase{kServer, "td", "{T}/mnt/TALV_8/TABDEF/"},
                    PathCase{kServer, "EXE", "{T}/mnt/TALV_8/"},
                    PathCase{kServer, "BKT", "/dados/TALV_8/Cidade/ARQ2024/TEMP/"},
                    PathCase{kServer, "BKAB", "/dados/TALV_8/Cidade/ARQ2024/BCK/"},
                    PathCase{kServer, "XYZ", ""},
                    PathCase{kServerWindows, "B", "srv01:C:\\TALV_8\\Cidade\\ARQ2024\\"},
                    PathCase{kServerWindows, "TB", "srv01:C:\\TALV_8\\TABDEF\\"}));

// With no server, B and D codes give the same folder and no prefix. B5A differs between the modes:
// here it names TABDEF, in server mode the year 2019.
INSTANTIATE_TEST_SUITE_P(
    Local, DatabaseFolders,
    testing::Values(PathCase{kLocal, "B", "{T}/dados/talv_8/Cidade/ARQ2024/"},
                    PathCase{kLocal, "D", "{T}/dados/talv_8/Cidade/ARQ2024/"},
                    PathCase{kLocal, "DA3", "{T}/dados/talv_8/Cidade/ARQ2021/"},
                    PathCase{kLocal, "B2A", "{T}/dados/talv_8/Cidade/ARQ2022/"},
                    PathCase{kLocal, "BS", "{T}/dados/talv_8/Cidade/ARQ2025/"},
                    PathCase{kLocal, "DS2", "{T}/dados/talv_8/Cidade/ARQ2026/"},
                    // The cut writes the folder TALV_8 as the suite spells it.
                    PathCase{kLocal, "EXE", "{T}/dados/TALV_8/"},
                    PathCase{kLocal, "B5A", "{T}/dados/TALV_8/TABDEF/"},
                    PathCase{kLocal, "TB", "{T}/dados/TALV_8/TABDEF/"},
                    PathCase{kLocal, "DE", "{T}/dados/talv_8/Cidade/ARQ2024/EXPORTA/"}));

using PathCodes = IniFolderTest;

TEST_F(PathCodes, CreateTheFoldersTheyName)
{
    writeTalvIni(QString::fromLatin1(kServer));
    // The returned text is the server's own path, /dados/..., but the folder appears under
    // Diretorio_Servidor, where this machine can reach it. A caller can't test the returned path
    // locally in server mode.
    const QString backup = getCaminhoBanco(QStringLiteral("BKAB"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/mnt/TALV_8/Cidade/ARQ2024/BCK")).isDir())
        << backup;
    EXPECT_TRUE(QFileInfo(getCaminhoBanco(QStringLiteral("TD"))).isDir());
}

TEST_F(PathCodes, RefuseAYearThatIsNotFourDigitsAndABadSuffix)
{
    // The conversion's own words on the first line, then the file and the key.
    for (const char* ano : {"abc", "", "20x4"}) {
        writeTalvIni(QStringLiteral("[TALV]\r\nAno=%1\r\n").arg(QLatin1String(ano)));
        try {
            getCaminhoBanco(QStringLiteral("B"));
            ADD_FAILURE() << "a year that is no number must be refused: " << ano;
        } catch (const text::ConversionError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value\rChave Ano da "
                                                  "seção TALV de %2/exe/TALV.INI")
                                       .arg(QLatin1String(ano), root));
        }
    }
    // 24 converts to a number without trouble and is refused afterwards for its length, hence
    // ConfigError here and ConversionError above.
    writeTalvIni(QStringLiteral("[TALV]\r\nAno=24\r\n"));
    try {
        getCaminhoBanco(QStringLiteral("B"));
        FAIL() << "a two-digit year must be refused";
    } catch (const ConfigError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("Ano")));
        EXPECT_TRUE(e.message().contains(QLatin1String("TALV.INI")));
    }
    writeTalvIni(QStringLiteral("[TALV]\r\nAno=2024\r\n"));
    // The year is good this time; it is the x in the offset that fails to convert.
    EXPECT_THROW(getCaminhoBanco(QStringLiteral("DAx")), text::ConversionError);
}

// The folder's path runs through a file of the scratch folder: no one can create it.
TEST_F(PathCodes, AFolderThatCannotBeCreatedIsReported)
{
    QFile arquivo(root + QStringLiteral("/um-arquivo"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    writeTalvIni(
        QStringLiteral("[TALV]\r\nAno=2024\r\nCaminho_Base_Dados={T}/um-arquivo/vizid/\r\n"));
    try {
        // DE is a code that creates its folder, so the lookup itself fails, before a database is
        // involved.
        getCaminhoBanco(QStringLiteral("DE"));
        FAIL() << "the folder cannot exist";
    } catch (const ConfigError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não é possível criar o diretório: ") + root +
                                   QStringLiteral("/um-arquivo/vizid/ARQ2024/EXPORTA/"));
    }
    // The attempt must leave the file in the way as it was, neither removed nor replaced by a
    // folder.
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/um-arquivo")).isFile());
}

TEST_F(PathCodes, TheIniFileIsFoundWhateverItsCase)
{
    // File name, section and keys are all in lower case here. The file name matters most, since
    // file systems on Linux usually tell the cases apart.
    writeTalvIni(QStringLiteral("[talv]\r\nano=2024\r\nCAMINHO_BASE_DADOS=/x/\r\n"),
                 QStringLiteral("talv.ini"));
    EXPECT_EQ(getCaminhoBanco(QStringLiteral("B")), QStringLiteral("/x/ARQ2024/"));
}

TEST_F(PathCodes, TerminalModeUsesThePrivateCopyAndNeverRefreshesIt)
{
    // The spaces around S must not switch terminal mode off. The first lookup makes the private
    // copy, with the year 2024.
    writeTalvIni(QStringLiteral("[TALV]\r\nTERMINAL_SERVICES= S \r\nAno=2024\r\n"));
    const QString privateFolder = root + QStringLiteral("/home/Quorvane/TALV_8/");
    EXPECT_EQ(getCaminhoIni(QStringLiteral("TALV.INI")), privateFolder);
    ASSERT_TRUE(QFileInfo::exists(privateFolder + QStringLiteral("TALV.INI")));

    // The executable's ini now says 2030. The copy must still say 2024 after the next lookup, even
    // with true as its second argument: once made, it belongs to the user.
    writeTalvIni(QStringLiteral("[TALV]\r\nTERMINAL_SERVICES=S\r\nAno=2030\r\n"));
    EXPECT_EQ(getCaminhoIni(QStringLiteral("TALV.INI"), true), privateFolder);
    QFile copy(privateFolder + QStringLiteral("TALV.INI"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll().contains("Ano=2024"));
}

TEST_F(PathCodes, TerminalModeWithTheInstallFolderKey)
{
    writeTalvIni(QStringLiteral("[TALV]\r\nTERMINAL_SERVICES=S\r\n"
                                "TERMINAL_SERVICES_INSTALL_QUORVANE_CIDADE_TALV_EXES=S\r\n"));
    // The executable's folder is <root>/exe/: the folder above it names the private copy.
    const QString above = QFileInfo(root).fileName();
    // The key adds one folder level before TALV_8: with a root of /tmp/abc the answer ends in
    // abc/TALV_8/.
    EXPECT_EQ(getCaminhoIni(QStringLiteral("TALV.INI")),
              root + QStringLiteral("/home/Quorvane/") + above + QStringLiteral("/TALV_8/"));
}

// The audit log finds the ini folder without the exception handler, and its private copy lies in
// the folder above the executable's only on the maker's domain, never by the install-folder key.
TEST_F(PathCodes, TheAuditLogLookupInstallsNoHandlerAndReadsNoInstallKey)
{
    // Counts how often the lookups install the handler. The later getCaminhoIni call raises it to
    // 1, which proves that the zero before it was not just a counter left unconnected.
    int installs = 0;
    setExceptionHandlerInstaller([&installs] { ++installs; });
    writeTalvIni(QStringLiteral("[TALV]\r\nTERMINAL_SERVICES=S\r\n"
                                "TERMINAL_SERVICES_INSTALL_QUORVANE_CIDADE_TALV_EXES=S\r\n"));
    const QString privateFolder = root + QStringLiteral("/home/Quorvane/TALV_8/");
    EXPECT_EQ(getCaminhoIniLog(QStringLiteral("talv.ini")), privateFolder);
    // The copy takes the name as it was asked for, in lower case, although the source is TALV.INI.
    EXPECT_TRUE(QFileInfo::exists(privateFolder + QStringLiteral("talv.ini")));
    EXPECT_EQ(installs, 0);
    getCaminhoIni(QStringLiteral("TALV.INI"));
    EXPECT_EQ(installs, 1);
    // The installed function refers to the local counter, so it has to be taken out before the
    // test returns and the counter is gone.
    setExceptionHandlerInstaller({});

    // The private copy from the first half still exists. The N beside the executable decides, so
    // the answer moves back to the executable's folder.
    writeTalvIni(QStringLiteral("[TALV]\r\nTERMINAL_SERVICES=N\r\n"));
    EXPECT_EQ(getCaminhoIniLog(QStringLiteral("talv.ini")), root + QStringLiteral("/exe/"));
}

TEST_F(PathCodes, WithoutTerminalModeTheExecutablesFolderAnswers)
{
    writeTalvIni(QStringLiteral("[TALV]\r\nAno=2024\r\n"));
    EXPECT_EQ(getCaminhoIni(QStringLiteral("TALV.INI")), root + QStringLiteral("/exe/"));
}

TEST_F(PathCodes, DatabaseTestOpensThroughTheServerPath)
{
    writeTalvIni(QStringLiteral("[TALV]\r\nAno=2024\r\nCaminho_Base_Dados={T}/dados/\r\n"));
    const QString folderOfYear = getCaminhoBanco(QStringLiteral("D"));
    QDir().mkpath(folderOfYear);
    testsupport::createEmptyDatabase(folderOfYear, QStringLiteral("TALV2024.FDB"));
    EXPECT_TRUE(testaConexaoBanco(QStringLiteral("TALV2024.FDB"), QStringLiteral("D")));
    // No such file was created, and a missing database is an ordinary false, not an exception.
    EXPECT_FALSE(testaConexaoBanco(QStringLiteral("TALV2025.FDB"), QStringLiteral("B")));
}

// Only a database that does not open answers false: a path the lookup cannot build reaches the
// caller as the failure it is.
TEST_F(PathCodes, DatabaseTestPassesOnAPathItCannotBuild)
{
    writeTalvIni(QStringLiteral("[TALV]\r\nAno=abc\r\nCaminho_Base_Dados={T}/dados/\r\n"));
    EXPECT_THROW(testaConexaoBanco(QStringLiteral("TALVabc.FDB"), QStringLiteral("D")),
                 text::ConversionError);
    // 25 is a number but not a four-digit year. The offset code DS is refused in the same way as
    // D, so adding a year doesn't get round the check.
    writeTalvIni(QStringLiteral("[TALV]\r\nAno=25\r\nCaminho_Base_Dados={T}/dados/\r\n"));
    EXPECT_THROW(testaConexaoBanco(QStringLiteral("TALV25.FDB"), QStringLiteral("D")), ConfigError);
    EXPECT_THROW(testaConexaoBanco(QStringLiteral("TALV26.FDB"), QStringLiteral("DS")),
                 ConfigError);
}

// The database test names the file it opened and what kept it from opening.
TEST_F(PathCodes, DatabaseCheckNamesTheFileAndTheCause)
{
    // What is put at the database's path before the check runs.
    enum class Made { Nothing, Database, ZeroBytes, Text, Socket };
    const struct
    {
        const char* name;
        const char* servidor; // empty: local mode
        Made made;
        const char* cause; // nullptr: the engine's own words
        long gdscode;      // 0: it opens
    } cases[] = {
        {"healthy", "", Made::Database, "", 0},
        {"missing", "", Made::Nothing, "não encontrado", isc_io_error},
        {"zero bytes", "", Made::ZeroBytes, "danificado", isc_io_error},
        {"not a database", "", Made::Text, "danificado", isc_bad_db_format},
        {"a socket", "", Made::Socket,
         "não foi possível abrir (dispositivo ou endereço inexistente)", isc_io_error},
        {"no server there", "127.0.0.1/1", Made::Database, nullptr, isc_network_error},
    };
    const QString file = QStringLiteral("TALV2024.FDB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeTalvIni(QStringLiteral("[TALV]\r\nAno=2024\r\nServidor=%1\r\nSO_Servidor=LINUX\r\n"
                                    "Caminho_Base_Dados={T}/dados/\r\n"
                                    "Diretorio_Servidor={T}/dados/\r\n")
                         .arg(QLatin1String(c.servidor)));
        // Starts each case with an empty folder; a file or socket left by the case before would
        // otherwise be opened instead, and the missing case would find one.
        const QString folderOfYear = root + QStringLiteral("/dados/ARQ2024");
        QDir(folderOfYear).removeRecursively();
        QDir().mkpath(folderOfYear);
        if (c.made == Made::Database)
            testsupport::createEmptyDatabase(folderOfYear, file);
        // A socket where the file should be: the system refuses to open it (ENXIO).
        os::UniqueFd soquete;
        if (c.made == Made::Socket) {
            // The owner is declared outside this block, so the socket stays open during the check
            // and closes at the end of the pass.
            soquete = os::UniqueFd(::socket(AF_UNIX, SOCK_STREAM, 0));
            sockaddr_un endereco{};
            endereco.sun_family = AF_UNIX;
            const QByteArray caminho = QFile::encodeName(folderOfYear + QLatin1Char('/') + file);
            // sun_path is a small fixed array. Staying strictly below its size leaves room for the
            // final zero, which the empty initializer has already put there.
            ASSERT_LT(caminho.size(), qsizetype(sizeof endereco.sun_path));
            std::memcpy(endereco.sun_path, caminho.constData(), size_t(caminho.size()));
            ASSERT_EQ(
                ::bind(soquete.get(), reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
        }
        // Opened for writing in two cases only, but its file name serves all of them when the
        // expected path is built.
        QFile made(folderOfYear + QLatin1Char('/') + file);
        if (c.made == Made::ZeroBytes || c.made == Made::Text) {
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
            // Opening for writing already creates the file, so writing an empty array leaves it at
            // zero bytes.
            made.write(c.made == Made::Text ? QByteArray(32768, 'x') : QByteArray());
            made.close();
        }

        const DatabaseCheck check = checkDatabase(file, QStringLiteral("D"));
        const QString server = QString::fromLatin1(c.servidor);
        const QString opened =
            (server.isEmpty() ? QString() : server + QLatin1Char(':')) + made.fileName();
        EXPECT_EQ(check.file, opened);
        EXPECT_EQ(check.ok(), c.gdscode == 0);
        EXPECT_EQ(testaConexaoBanco(file, QStringLiteral("D")), c.gdscode == 0);
        if (c.gdscode == 0) {
            EXPECT_FALSE(check.error);
            continue;
        }
        ASSERT_TRUE(check.error);
        // Several causes share isc_io_error, such as a missing file and one of zero bytes. The
        // code alone can't tell them apart, so the description is compared as well.
        EXPECT_EQ(check.error->gdscode(), c.gdscode) << check.error->message();
        // Without a wording of its own, the check puts the engine's message in parentheses after
        // the general phrase.
        const QString cause = c.cause ? QString::fromUtf8(c.cause)
                                      : QStringLiteral("não foi possível abrir (Unable to "
                                                       "complete network request to host "
                                                       "\"127.0.0.1\".)");
        EXPECT_EQ(check.description(), opened + QStringLiteral(": ") + cause);
    }
}

// A Super engine locks the file for itself: another program holding it refuses the test, with
// the same lock folder as this one or with its own.
TEST_F(PathCodes, DatabaseCheckSaysADatabaseHeldByAnotherProgramIsInUse)
{
    // Holding the file takes a second process, as a second connection from this one would not be
    // another program.
    if (OtherProgramHolding::program().isEmpty())
        GTEST_SKIP() << "isql-fb (package firebird3.0-utils) is not installed to hold the database";
    writeTalvIni(QStringLiteral("[TALV]\r\nAno=2024\r\nCaminho_Base_Dados={T}/dados/\r\n"));
    const QString folderOfYear = root + QStringLiteral("/dados/ARQ2024");
    QDir().mkpath(folderOfYear);
    const QString database =
        testsupport::createEmptyDatabase(folderOfYear, QStringLiteral("TALV2024.FDB"));
    const QString ownLock = root + QStringLiteral("/other-lock");
    QDir().mkpath(ownLock);
    // An empty name leaves the other program on the same lock folder as this process.
    for (const QString& lockFolder : {QString(), ownLock}) {
        SCOPED_TRACE(lockFolder.isEmpty() ? "the same lock folder" : "a lock folder of its own");
        {
            OtherProgramHolding other(database, lockFolder);
            // Without a holder that really has the file, the checks below would say nothing about
            // a database in use.
            ASSERT_TRUE(other.holding()) << other.output();
            const DatabaseCheck check =
                checkDatabase(QStringLiteral("TALV2024.FDB"), QStringLiteral("D"));
            EXPECT_EQ(check.description(),
                      database + QStringLiteral(": em uso por outro programa"));
            ASSERT_TRUE(check.error);
            EXPECT_EQ(check.error->gdscode(), isc_io_error);
            // The main code is the same as for a missing file; this second code inside the same
            // error is what marks the database as in use.
            EXPECT_TRUE(check.error->hasCode(isc_already_opened)) << check.error->message();
        }
        // The holder was destroyed at the end of the block above, so the same file must open again
        // at once.
        EXPECT_TRUE(checkDatabase(QStringLiteral("TALV2024.FDB"), QStringLiteral("D")).ok());
    }
}

TEST_F(PathCodes, IniCheckNamesTheFileWithoutAYear)
{
    // A blank Ano counts as absent, and so does one in another section. The last text begins with
    // the bytes of a UTF-8 byte order mark, which must not hide the [TALV] line after it.
    const struct
    {
        const char* text; // nullptr: no TALV.INI
        const char* cause;
    } cases[] = {
        {nullptr, "não encontrado"},
        {"", "sem a chave Ano"},
        {"[TALV]\r\nAno=   \r\nCaminho_Base_Dados=/x/\r\n", "sem a chave Ano"},
        {"[LOGIN]\r\nAno=2024\r\n", "sem a chave Ano"},
        {"\xEF\xBB\xBF[TALV]\r\nAno=2024\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        // Removes the file of the case before, so that a null text really means no ini file.
        QFile::remove(root + QStringLiteral("/exe/TALV.INI"));
        if (c.text)
            writeTalvIni(QString::fromLatin1(c.text));
        const DatabaseCheck check = checkTalvIni();
        EXPECT_EQ(check.file, root + QStringLiteral("/exe/TALV.INI"));
        EXPECT_EQ(check.cause, QString::fromUtf8(c.cause));
        // No database is opened here, so a failed ini check has a cause but no engine error.
        EXPECT_FALSE(check.error);
    }
}

TEST(ModuleName, IsTheExecutableInLowerCase)
{
    // The expected name is that of the test program itself, so renaming its build target breaks
    // this line.
    EXPECT_EQ(getNomeExe(), QStringLiteral("test_data"));
    qputenv("VIZID_SOME_VALUE", "abc");
    EXPECT_EQ(GetEnvVarValue(QStringLiteral("VIZID_SOME_VALUE")), QStringLiteral("abc"));
    // An unset variable gives an empty string rather than an error.
    EXPECT_EQ(GetEnvVarValue(QStringLiteral("VIZID_NOT_SET_ANYWHERE")), QString());
}

} // namespace
