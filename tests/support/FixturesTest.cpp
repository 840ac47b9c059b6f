#include "platform/db/Statement.h"
#include "support/OutroUsuario.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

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

// TMPDIR set for the scope, as it was again after it.
class ComTmpdir
{
public:
    explicit ComTmpdir(const QString& valor)
        : tinha_(qEnvironmentVariableIsSet("TMPDIR")), antes_(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", valor.toUtf8());
    }
    ~ComTmpdir()
    {
        if (tinha_)
            qputenv("TMPDIR", antes_);
        else
            qunsetenv("TMPDIR");
    }
    ComTmpdir(const ComTmpdir&) = delete;
    ComTmpdir& operator=(const ComTmpdir&) = delete;

private:
    bool tinha_;
    QByteArray antes_;
};

// What making the folder answered: the error's text, or where it was made.
std::string tentativa(const std::function<void()>& faz)
{
    try {
        faz();
        return "made";
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

// A temporary folder that could not be made stops the test, naming where it was tried and why,
// instead of handing out an empty path, or Qt's "/" for a TMPDIR that names no folder, where the
// test would write. No user may make a folder below a file, root included; a folder without
// write permission is tried as a user of no account when the test runs as root.
TEST(TempDirs, AFolderThatWasNotMadeStopsTheTestSayingWhy)
{
    testsupport::ScratchFolder folder;
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QString arquivo = folder.file(QStringLiteral("um-arquivo"));
    QFile file(arquivo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString abaixoDoArquivo = arquivo + QStringLiteral("/tmp");
    const QString fechada = folder.file(QStringLiteral("fechada"));
    ASSERT_TRUE(QDir().mkdir(fechada));
    ASSERT_EQ(::chmod(QFile::encodeName(fechada).constData(), 0555), 0);

    struct Caso
    {
        const char* caso;
        std::string texto;
        std::string esperado;
    };
    const Caso casos[] = {
        {"TMPDIR below a file", tentativa([&] {
             const ComTmpdir tmpdir(abaixoDoArquivo);
             const testsupport::TempDir dir;
         }),
         "the temporary folder was not made: TMPDIR \"" + abaixoDoArquivo.toStdString() +
             "\" names no folder"},
        {"a template below a file", tentativa([&] {
             const testsupport::TempDir dir(abaixoDoArquivo + QStringLiteral("/x-XXXXXX"));
         }),
         "the temporary folder was not made in " + abaixoDoArquivo.toStdString() + "/x-XXXXXX: "},
        {"a relative template",
         tentativa([] { const testsupport::TempDir dir(QStringLiteral("x-XXXXXX")); }),
         "the temporary folder was not made: x-XXXXXX is not an absolute path"},
        {"TMPDIR not writable", outro_usuario::roda([&] {
                                    return tentativa([&] {
                                        const ComTmpdir tmpdir(fechada);
                                        const testsupport::TempDir dir;
                                    });
                                }).texto,
         "the temporary folder was not made in " + fechada.toStdString() + "/vizid-test-XXXXXX: "},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(c.texto.substr(0, c.esperado.size()), c.esperado) << c.caso;
        // The system's reason follows the folder it was tried in.
        if (c.esperado.back() == ' ') {
            EXPECT_GT(c.texto.size(), c.esperado.size()) << c.caso;
        }
    }
    EXPECT_TRUE(QDir(fechada).isEmpty());
    // A folder that can be made is.
    const testsupport::TempDir feito;
    EXPECT_TRUE(QFileInfo(feito.path()).isDir());
}

} // namespace
