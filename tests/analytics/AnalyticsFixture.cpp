/*
 * Surrounds each analytics test with a local server, temporary files and fixed hook values, so
 * that hits can be compared with known data. Set-up points the settings at the server before
 * replacing the hooks; tear-down lets the client finish before restoring them. Tests read the
 * recorded requests after waiting for the hit threads.
 */
#include "AnalyticsFixture.h"

#include "platform/ini/Settings.h"

#include <QFile>

namespace analytics::test {

AnalyticsFixture::AnalyticsFixture(RecordingServer::Options options) : server_(std::move(options))
{
}

void AnalyticsFixture::SetUp()
{
    // The folder and the server come first because the settings file is written in one and holds
    // the address of the other.
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(server_.listening());
    writeSettings(kMeasurementId, server_.baseUrl());

    Hooks& h = hooks();
    // Starting from the defaults drops anything an earlier test left in the shared hooks.
    h = defaultHooks();
    const QString folder = dir_.path();
    h.iniFolder = [folder] { return folder; };
    h.versaoExe = [] { return kVersion; };
    h.cidade = [] { return QStringLiteral("São Paulo"); };
    h.estado = [] { return QStringLiteral("SP"); };
    h.usuarioLogin = [] { return QStringLiteral("USUARIO"); };
    // The hook holds its own share of the clock, so a hit thread can read it without touching the
    // fixture.
    h.unixNow = [clock = clock_] { return clock->read(); };
    h.screen = [] { return ScreenInfo{1920, 1080, 32}; };
    h.system = [] {
        return SystemInfo{QStringLiteral("Windows 10"), QStringLiteral("19045"),
                          QStringLiteral("arIntelX64")};
    };
    h.connectivity = network_;
}

void AnalyticsFixture::TearDown()
{
    // The client is released and its hits awaited before the hooks change, as hit threads still
    // read the clock through them.
    finalizeGoogleAnalytics();
    EXPECT_TRUE(waitForGoogleAnalyticsHits(kHitsDone));
    hooks() = defaultHooks();
    ini::Settings::useFile(dir_.filePath(QStringLiteral("none.ini")));
}

void AnalyticsFixture::writeSettings(const QString& measurementId, const QString& baseUrl,
                                     const QString& caFile)
{
    QByteArray text = "[VIZID]\r\nAnalyticsApplicationName=" + kAppName.toUtf8() + "\r\n";
    if (!measurementId.isEmpty())
        text += "AnalyticsMeasurementId=" + measurementId.toUtf8() + "\r\n";
    if (!baseUrl.isEmpty())
        text += "AnalyticsBaseUrl=" + baseUrl.toUtf8() + "\r\n";
    if (!caFile.isEmpty())
        text += "AnalyticsCaFile=" + caFile.toUtf8() + "\r\n";
    const QString path = dir_.filePath(QStringLiteral("vizid.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closed before use so that the buffered text is on disk when the settings are read.
    file.close();
    ini::Settings::useFile(path);
}

QString AnalyticsFixture::iniPath() const
{
    return dir_.filePath(QStringLiteral("TALV.INI"));
}

void AnalyticsFixture::writeIni(const QByteArray& bytes) const
{
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray AnalyticsFixture::iniBytes() const
{
    QFile file(iniPath());
    // A file that cannot be opened, such as one not yet written, gives the same empty result as an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<RecordedRequest> AnalyticsFixture::afterHits()
{
    // A timeout marks the test as failed but still returns the requests received so far.
    EXPECT_TRUE(waitForGoogleAnalyticsHits(kHitsDone));
    return server_.requests();
}

} // namespace analytics::test
