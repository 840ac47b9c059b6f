#include "DbTestBase.h"

#include "platform/db/DatabaseTools.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/os/ErroSistema.h"
#include "platform/os/Interrompida.h"
#include "support/TinyDisk.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include <ibase.h>

#include <sys/stat.h>
#include <unistd.h>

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

// A file in the place of a database, made as it happens in the field, and what the engine's
// codes tell of it.
struct BrokenFile
{
    const char* name;
    // Makes the file from a healthy detached database; answers the path to open.
    QString (*make)(const QString& healthy, const QString& folder);
    fb::OpenFailure failure;
    long gdscode; // the first code of the status vector; 0: it depends on who runs the test
    long detail;  // a further code of the vector; 0: none
    int unixError = 0;
};

void PrintTo(const BrokenFile& c, std::ostream* os)
{
    *os << c.name;
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    file.write(bytes);
    return path;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const BrokenFile kBrokenFiles[] = {
    {"Missing", [](const QString&, const QString& folder) { return folder + "/NONE.FDB"; },
     fb::OpenFailure::Missing, isc_io_error, isc_io_open_err, ENOENT},
    {"InAMissingFolder",
     [](const QString&, const QString& folder) { return folder + "/ARQ2099/NONE.FDB"; },
     fb::OpenFailure::Missing, isc_io_error, isc_io_open_err, ENOENT},
    {"ZeroBytes",
     [](const QString&, const QString& folder) { return writeFile(folder + "/ZERO.FDB", {}); },
     fb::OpenFailure::Damaged, isc_io_error, isc_random},
    {"CutInHalf",
     [](const QString& healthy, const QString& folder) {
         const QByteArray whole = contents(healthy);
         return writeFile(folder + "/HALF.FDB", whole.left(whole.size() / 2));
     },
     fb::OpenFailure::Damaged, isc_io_error, isc_random},
    {"RandomBytes",
     [](const QString&, const QString& folder) {
         QByteArray noise(64 * 1024, Qt::Uninitialized);
         QRandomGenerator seeded(2025);
         for (char& c : noise)
             c = char(seeded.bounded(256));
         return writeFile(folder + "/NOISE.FDB", noise);
     },
     fb::OpenFailure::Damaged, isc_bad_db_format, 0},
    // Page 3 of a new database is a pointer page.
    {"AZeroedPage",
     [](const QString& healthy, const QString& folder) {
         QByteArray bytes = contents(healthy);
         bytes.replace(3 * 8192, 8192, QByteArray(8192, '\0'));
         return writeFile(folder + "/PAGE.FDB", bytes);
     },
     fb::OpenFailure::Damaged, isc_db_corrupt, 0},
    {"AFolder",
     [](const QString&, const QString& folder) {
         QDir().mkpath(folder + "/DIR.FDB");
         return folder + "/DIR.FDB";
     },
     fb::OpenFailure::Damaged, isc_io_error, isc_io_read_err, EISDIR},
    // Root is refused by the engine's own check (isc_no_priv), anyone else by the system.
    {"NoPermissions",
     [](const QString& healthy, const QString& folder) {
         const QString path = folder + "/LOCKED.FDB";
         fb::copyDatabaseFile(healthy, path);
         QFile::setPermissions(path, {});
         return path;
     },
     fb::OpenFailure::NoAccess, 0, 0},
};

class OpenFailures : public DbTest, public testing::WithParamInterface<BrokenFile>
{
};

TEST_P(OpenFailures, AreToldApartByTheEngineCodes)
{
    const BrokenFile& c = GetParam();
    connection.close();
    const QString broken = c.make(path, folder.path());
    try {
        fb::Connection(testsupport::embedded(broken)).open();
        FAIL() << "the file opened";
    } catch (const fb::Error& e) {
        EXPECT_EQ(fb::openFailure(e), c.failure) << e.message();
        if (c.gdscode) {
            EXPECT_EQ(e.gdscode(), c.gdscode) << e.message();
        }
        if (c.detail) {
            EXPECT_TRUE(e.hasCode(c.detail)) << e.message();
        }
        if (c.unixError) {
            ASSERT_TRUE(e.osError()) << e.message();
            EXPECT_FALSE(e.osError()->windows);
            EXPECT_EQ(e.osError()->code, c.unixError) << e.message();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OpenFailures, testing::ValuesIn(kBrokenFiles),
                         [](const testing::TestParamInfo<BrokenFile>& info) {
                             return std::string(info.param.name);
                         });

TEST(OpenFailure, OtherFailuresStayOther)
{
    fb::ConnectionParams params = testsupport::embedded(QStringLiteral("/x/TALV2025.FDB"));
    params.server = QStringLiteral("127.0.0.1");
    params.port = 1; // nothing listens there
    try {
        fb::Connection(params).open();
        FAIL() << "port 1 answered";
    } catch (const fb::Error& e) {
        EXPECT_EQ(fb::openFailure(e), fb::OpenFailure::Other) << e.message();
        EXPECT_EQ(fb::openFailure(fb::Error(QStringLiteral("de fora do motor"))),
                  fb::OpenFailure::Other);
    }
}

TEST_F(Connections, ACopyThatRunsOutOfSpaceLeavesTheOldFile)
{
    connection.close();
    const QString disk = folder.file(QStringLiteral("disk"));
    QDir().mkpath(disk);
    TinyDisk tiny(disk, "64k");
    if (!tiny.mounted())
        GTEST_SKIP() << tiny.why();
    const QString target = disk + QStringLiteral("/TALV2025.FDB");
    writeFile(target, "the old copy");
    try {
        fb::copyDatabaseFile(path, target);
        FAIL() << "a database fitted in 64 KiB";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(target)) << e.message();
        EXPECT_TRUE(e.message().endsWith(QStringLiteral(": disco cheio"))) << e.message();
    }
    EXPECT_EQ(contents(target), QByteArray("the old copy"));
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{"TALV2025.FDB"});
}

// The copy's reads and writes that the system interrupts are made again, as many times in all
// as any interrupted call: the last try allowed that succeeds completes the copy; one more
// interruption fails it and the old target stays.
struct InterruptedCopy
{
    const char* name;
    bool reads;        // the reads interrupted, else the writes
    int interruptions; // how many calls in a row answer EINTR, from the first
    bool copies;
};

void PrintTo(const InterruptedCopy& c, std::ostream* os)
{
    *os << c.name;
}

class InterruptedCopies : public DbTest, public testing::WithParamInterface<InterruptedCopy>
{
};

TEST_P(InterruptedCopies, AreMadeAgainABoundedNumberOfTimes)
{
    const InterruptedCopy& c = GetParam();
    fb::Statement(connection, QStringLiteral("create table T (A integer)")).execute();
    connection.close();
    const QString target = folder.file(QStringLiteral("COPY.FDB"));
    writeFile(target, "the old copy");
    int interrupted = 0;
    const auto interrupts = [&] {
        if (interrupted >= c.interruptions)
            return false;
        ++interrupted;
        errno = EINTR;
        return true;
    };
    const os::Leitura reads = [&](int fd, char* bytes, size_t size) -> ssize_t {
        return c.reads && interrupts() ? -1 : ::read(fd, bytes, size);
    };
    const os::Escrita writes = [&](int fd, const char* bytes, size_t size) -> ssize_t {
        return !c.reads && interrupts() ? -1 : ::write(fd, bytes, size);
    };
    bool copied = true;
    try {
        fb::copyDatabaseFile(path, target, reads, writes);
    } catch (const fb::Error& e) {
        copied = false;
        EXPECT_TRUE(e.message().endsWith(os::textoErroSistema(EINTR))) << e.message();
    }
    EXPECT_EQ(copied, c.copies);
    EXPECT_EQ(interrupted, std::min(c.interruptions, os::kTentativasInterrompida));
    EXPECT_EQ(contents(target) == contents(path), c.copies);
    if (!c.copies) {
        EXPECT_EQ(contents(target), QByteArray("the old copy"));
    }
    EXPECT_EQ(
        QDir(folder.path()).entryList({QStringLiteral("COPY.FDB*")}, QDir::Files | QDir::Hidden),
        QStringList{"COPY.FDB"});
}

INSTANTIATE_TEST_SUITE_P(Calls, InterruptedCopies,
                         testing::Values(InterruptedCopy{"ReadsOnceLessThanTheBound", true,
                                                         os::kTentativasInterrompida - 1, true},
                                         InterruptedCopy{"ReadsEveryTime", true, 1000, false},
                                         InterruptedCopy{"WritesOnceLessThanTheBound", false,
                                                         os::kTentativasInterrompida - 1, true},
                                         InterruptedCopy{"WritesEveryTime", false, 1000, false}),
                         [](const testing::TestParamInfo<InterruptedCopy>& info) {
                             return info.param.name;
                         });

// What the system answers the copy's calls, and what the copy makes of it: a call that fails
// fails the copy with its reason and leaves the old target and no temporary file; short writes
// are written on; once the copy has the target's name only the folder's sync is left, whose
// failure is told over the whole copy, and a folder that takes no sync (EINVAL) needs none.
enum class CopyCall { Write, SyncCopy, SyncFolder };

struct CopyAnswer
{
    const char* name;
    CopyCall call;
    ssize_t answer;      // -1 with error, or how many bytes a write takes at most (0: nothing)
    int error;           // errno with -1
    int times;           // how many of those calls in a row, from the first
    const char* failure; // the failure's text before its reason (%1 the source, %2 the target)
    int reason;          // the reason it names
    bool replaced;       // the target holds the whole copy
};

void PrintTo(const CopyAnswer& c, std::ostream* os)
{
    *os << c.name;
}

class CopyAnswers : public DbTest, public testing::WithParamInterface<CopyAnswer>
{
};

TEST_P(CopyAnswers, FailTheCopyOrCompleteIt)
{
    const CopyAnswer& c = GetParam();
    fb::Statement(connection, QStringLiteral("create table T (A integer)")).execute();
    connection.close();
    const QString target = folder.file(QStringLiteral("COPY.FDB"));
    writeFile(target, "the old copy");
    int answered = 0;
    const auto answers = [&](CopyCall call, CopyCall asked) {
        if (call != asked || answered >= c.times)
            return false;
        ++answered;
        return true;
    };
    const os::Escrita writes = [&](int fd, const char* bytes, size_t size) -> ssize_t {
        if (!answers(c.call, CopyCall::Write))
            return ::write(fd, bytes, size);
        if (c.answer > 0)
            return ::write(fd, bytes, std::min(size, size_t(c.answer)));
        errno = c.error;
        return c.answer;
    };
    const fb::Sincronia syncs = [&](int fd) {
        struct stat st = {};
        if (::fstat(fd, &st) != 0)
            return -1;
        if (!answers(c.call, S_ISDIR(st.st_mode) ? CopyCall::SyncFolder : CopyCall::SyncCopy))
            return ::fsync(fd);
        errno = c.error;
        return -1;
    };
    try {
        fb::copyDatabaseFile(path, target, {}, writes, syncs);
        EXPECT_EQ(c.failure, nullptr) << "the copy did not fail";
    } catch (const fb::Error& e) {
        ASSERT_NE(c.failure, nullptr) << e.message();
        EXPECT_EQ(e.message(), QString::fromUtf8(c.failure)
                                       .replace(QStringLiteral("%1"), path)
                                       .replace(QStringLiteral("%2"), target) +
                                   os::textoErroSistema(c.reason));
    }
    EXPECT_GT(answered, 0) << "the call was never made";
    EXPECT_EQ(contents(target) == contents(path), c.replaced);
    if (!c.replaced) {
        EXPECT_EQ(contents(target), QByteArray("the old copy"));
    }
    EXPECT_EQ(
        QDir(folder.path()).entryList({QStringLiteral("COPY.FDB*")}, QDir::Files | QDir::Hidden),
        QStringList{"COPY.FDB"});
}

constexpr const char* kCopyFailed = "Não foi possível copiar %1 para %2: ";
constexpr int kEveryCall = 1000000;

INSTANTIATE_TEST_SUITE_P(
    Calls, CopyAnswers,
    testing::Values(
        CopyAnswer{"AFullDisk", CopyCall::Write, -1, ENOSPC, 1, kCopyFailed, ENOSPC, false},
        CopyAnswer{"AWriteThatTakesNothing", CopyCall::Write, 0, 0, 1, kCopyFailed, EIO, false},
        CopyAnswer{"ShortWrites", CopyCall::Write, 1000, 0, kEveryCall, nullptr, 0, true},
        CopyAnswer{"ACopyThatCannotBeSynced", CopyCall::SyncCopy, -1, EIO, 1, kCopyFailed, EIO,
                   false},
        CopyAnswer{"ItsSyncInterruptedOnceLessThanTheBound", CopyCall::SyncCopy, -1, EINTR,
                   os::kTentativasInterrompida - 1, nullptr, 0, true},
        CopyAnswer{"ItsSyncInterruptedEveryTime", CopyCall::SyncCopy, -1, EINTR, kEveryCall,
                   kCopyFailed, EINTR, false},
        CopyAnswer{"AFolderThatCannotBeSynced", CopyCall::SyncFolder, -1, EIO, 1,
                   "Não foi possível gravar no disco a pasta de %2: ", EIO, true},
        CopyAnswer{"AFolderThatTakesNoSync", CopyCall::SyncFolder, -1, EINVAL, 1, nullptr, 0,
                   true}),
    [](const testing::TestParamInfo<CopyAnswer>& info) { return info.param.name; });

// A copy whose folder does not exist names the target, in one sentence.
TEST_F(Connections, ACopyIntoAMissingFolderNamesTheTarget)
{
    connection.close();
    const QString target = folder.file(QStringLiteral("missing/COPY.FDB"));
    try {
        fb::copyDatabaseFile(path, target);
        FAIL() << "a copy was made into a missing folder";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.message(), os::textoFalhaGravacao(target, ENOENT));
    }
    EXPECT_FALSE(QDir(folder.file(QStringLiteral("missing"))).exists());
}

// The engine ended by the main's guard takes no attachment any more: the guard really ends it.
// Made in a process of its own, which the engine's end would leave unusable.
TEST_F(Connections, TheEngineLifetimeEndsTheEngine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    connection.close();
    EXPECT_EXIT(
        {
            std::optional<fb::EngineLifetime> motor;
            motor.emplace();
            fb::Connection c(testsupport::embedded(path));
            c.open();
            c.close();
            motor.reset();
            try {
                c.open();
            } catch (const fb::Error&) {
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        testing::ExitedWithCode(0), "");
}

// An interruption that an earlier call of the program left in errno (EINTR) never keeps the
// engine from ending a connection: it once tried the detach again for ever. A watchdog ends the
// test binary instead of letting it hang.
TEST_F(Connections, AnInterruptionLeftInErrnoDoesNotHangTheEngine)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!ended.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
            std::fprintf(stderr, "the engine did not end the connection within 60 s\n");
            std::_Exit(1);
        }
    });
    for (int i = 0; i < 3; ++i) {
        errno = EINTR;
        fb::Statement(connection, QStringLiteral("select 1 from rdb$database")).execute();
        errno = EINTR;
        connection.close();
        errno = EINTR;
        connection.open();
    }
    errno = EINTR;
    connection.close();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_one();
    watchdog.join();
    EXPECT_FALSE(connection.connected());
}

} // namespace
