#include "support/TestDatabases.h"

#include "platform/db/DatabaseTools.h"
#include "platform/db/ScriptRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <map>
#include <stdexcept>

namespace testsupport {

namespace {

QString environment(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

QString workRoot()
{
    const QString root =
        environment("VIZID_TEST_WORK", QDir::tempPath() + QStringLiteral("/vizid-tests"));
    QDir().mkpath(root);
    return root;
}

QString readScript(const QString& name)
{
    const QString folder = environment("VIZID_FIXTURES", QStringLiteral(VIZID_FIXTURES_DIR));
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture script not found: " + file.fileName().toStdString());
    return QString::fromUtf8(file.readAll());
}

struct Recipe
{
    Fixture fixture;
    const char* fileName;
    const char* scripts[7];
};

constexpr Recipe kRecipes[] = {
    {Fixture::Accounting2025,
     "TALV2025.FDB",
     {"accounting_schema.sql", "accounting_2025.sql", nullptr}},
    {Fixture::Accounting2026,
     "TALV2026.FDB",
     {"accounting_schema.sql", "accounting_2026.sql", nullptr}},
    {Fixture::CodeTables, "TCE_PCASP.FDB", {"pcasp_schema.sql", "pcasp_data.sql", nullptr}},
    {Fixture::Generation2025,
     "TALV2025.FDB",
     {"accounting_schema.sql", "generation_registry.sql", "generation_2025.sql",
      "generation_2025_expense.sql", "generation_2025_fixed.sql", nullptr}},
    {Fixture::Generation2026,
     "TALV2026.FDB",
     {"accounting_schema.sql", "generation_registry.sql", "generation_2026.sql",
      "generation_2026_expense.sql", nullptr}},
};

const Recipe& recipe(Fixture fixture)
{
    for (const Recipe& r : kRecipes)
        if (r.fixture == fixture)
            return r;
    throw std::logic_error("unknown fixture");
}

// Builds the fixture's database from its scripts into the folder.
QString buildTemplate(const Recipe& r, const QString& folder)
{
    QDir().mkpath(folder);
    const QString path = createEmptyDatabase(folder, QString::fromLatin1(r.fileName));
    fb::Connection connection(embedded(path));
    connection.open();
    for (const char* script : r.scripts)
        if (script)
            fb::runScript(connection, readScript(QString::fromLatin1(script)));
    connection.close();
    return path;
}

// A descriptor closed, and its lock let go, when it goes out of scope.
struct LockedFile
{
    int fd = -1;
    ~LockedFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The template in the folder a test run names for its processes (VIZID_TEST_TEMPLATES, fresh
// for each run), so that a fixture is built once per run instead of once per test process. The
// first process to take the fixture's lock builds it beside the final folder and renames it
// there whole; the others wait on the lock and copy it. Empty when the folder cannot be used
// (another user's run, say): the caller then builds its own.
QString sharedTemplate(const Recipe& r, const QString& shared)
{
    const QString own = shared + QStringLiteral("/%1").arg(static_cast<int>(r.fixture));
    const QString path = own + QLatin1Char('/') + QString::fromLatin1(r.fileName);
    LockedFile lock;
    lock.fd = ::open(QFile::encodeName(own + QStringLiteral(".lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock.fd < 0 || ::flock(lock.fd, LOCK_EX) != 0)
        return {};

    struct stat found = {};
    if (::lstat(QFile::encodeName(path).constData(), &found) == 0) {
        if (!S_ISREG(found.st_mode))
            throw std::runtime_error("not a database file: " + path.toStdString());
        return path;
    }
    if (errno != ENOENT)
        throw std::runtime_error("cannot look at " + path.toStdString() + ": " +
                                 std::strerror(errno));

    QTemporaryDir building(shared + QStringLiteral("/building-XXXXXX"));
    if (!building.isValid())
        return {};
    buildTemplate(r, building.path());
    if (::rename(QFile::encodeName(building.path()).constData(),
                 QFile::encodeName(own).constData()) != 0)
        throw std::runtime_error("cannot place the template " + own.toStdString() + ": " +
                                 std::strerror(errno));
    building.setAutoRemove(false);
    return path;
}

// The template of a fixture, built on first use in this process unless the run has one.
QString templatePath(Fixture fixture)
{
    static TempDir folder(workRoot() + QStringLiteral("/templates-XXXXXX"));
    static std::map<Fixture, QString> built;
    if (auto it = built.find(fixture); it != built.end())
        return it->second;

    const Recipe& r = recipe(fixture);
    QString path;
    if (const QString shared = qEnvironmentVariable("VIZID_TEST_TEMPLATES"); !shared.isEmpty())
        path = sharedTemplate(r, shared);
    // Fixtures share file names: each template has a folder of its own.
    if (path.isEmpty())
        path =
            buildTemplate(r, folder.path() + QStringLiteral("/%1").arg(static_cast<int>(fixture)));
    built.emplace(fixture, path);
    return path;
}

} // namespace

ScratchFolder::ScratchFolder() : dir_(workRoot() + QStringLiteral("/test-XXXXXX")) {}

fb::ConnectionParams embedded(const QString& path)
{
    fb::ConnectionParams params;
    params.path = path;
    params.user = kUser;
    return params;
}

QString fixtureFileName(Fixture fixture)
{
    return QString::fromLatin1(recipe(fixture).fileName);
}

QString copyFixture(Fixture fixture, const QString& folder)
{
    const QString target = folder + QLatin1Char('/') + fixtureFileName(fixture);
    fb::copyDatabaseFile(templatePath(fixture), target);
    return target;
}

QString createEmptyDatabase(const QString& folder, const QString& fileName)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    fb::createDatabase(embedded(path));
    return path;
}

} // namespace testsupport
