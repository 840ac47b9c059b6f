/*
 * Supplies the analytics client with its surroundings: the ini folder, version, clock, system
 * description and connectivity, plus its installation settings. The program or a test may replace
 * any hook in the shared set that hooks() returns, and the client reads that set when it is built.
 * Settings go through ini::Settings at each call instead, so they are not part of the set.
 */
#include "analytics/AnalyticsHooks.h"

#include "platform/ini/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSysInfo>
#include <QTimeZone>

#include <stdexcept>
#include <string_view>

namespace analytics {

namespace {

struct SettingKey
{
    AnalyticsSetting which;
    const char* key;
    const char* fallback;
};

constexpr SettingKey kSettings[] = {
    {AnalyticsSetting::MeasurementId, "AnalyticsMeasurementId", ""},
    {AnalyticsSetting::ApplicationName, "AnalyticsApplicationName", ""},
    {AnalyticsSetting::BaseUrl, "AnalyticsBaseUrl", "https://www.google-analytics.com"},
    // For tests against a server of their own: the authorities to trust instead of the system's.
    {AnalyticsSetting::CaFile, "AnalyticsCaFile", ""},
};

struct Architecture
{
    std::string_view cpu; // QSysInfo::currentCpuArchitecture()
    const char* name;
};

// Compared exactly and with case; a processor not listed here gives an empty name.
constexpr Architecture kArchitectures[] = {
    {"i386", "arIntelX86"},
    {"x86_64", "arIntelX64"},
    {"arm", "arARM32"},
    {"arm64", "arARM64"},
};

// At 09:00 in a zone three hours behind UTC this gives the seconds of 09:00 UTC, 10800 less than
// the real Unix time.
std::int64_t localUnixNow()
{
    const QDateTime local = QDateTime::currentDateTime();
    return QDateTime(local.date(), local.time(), QTimeZone::utc()).toSecsSinceEpoch();
}

// The environment variable wins. Without it an application object must exist, because Qt finds the
// folder through it; the client catches the exception and runs without an ini file.
QString defaultIniFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("VIZID_INI_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (!QCoreApplication::instance())
        throw std::runtime_error("no application folder");
    return QCoreApplication::applicationDirPath();
}

QString defaultVersaoExe()
{
    const QString version =
        QCoreApplication::instance() ? QCoreApplication::applicationVersion() : QString();
    return version.isEmpty() ? QStringLiteral("1.0.0.0") : version;
}

QString architectureName(const QString& cpuArchitecture)
{
    for (const Architecture& a : kArchitectures)
        if (cpuArchitecture == QLatin1String(a.cpu.data(), qsizetype(a.cpu.size())))
            return QString::fromLatin1(a.name);
    return {};
}

SystemInfo defaultSystem()
{
    return {QSysInfo::prettyProductName(), QSysInfo::kernelVersion(),
            architectureName(QSysInfo::currentCpuArchitecture())};
}

} // namespace

// The hooks for city and state stay unset, so unless the program sets them the client can only
// take those values from the ini file.
Hooks defaultHooks()
{
    Hooks h;
    h.iniFolder = &defaultIniFolder;
    h.versaoExe = &defaultVersaoExe;
    h.usuarioLogin = [] { return QString(); };
    h.unixNow = &localUnixNow;
    h.screen = [] { return ScreenInfo{}; };
    h.system = &defaultSystem;
    h.connectivity = systemConnectivity();
    return h;
}

Hooks& hooks()
{
    // Built at the first call; later changes are made in place and last for the whole process.
    static Hooks instance = defaultHooks();
    return instance;
}

QString analyticsSetting(AnalyticsSetting which)
{
    for (const SettingKey& s : kSettings)
        if (s.which == which)
            return ini::Settings::value(QString::fromLatin1(s.key),
                                        QString::fromLatin1(s.fallback));
    return {};
}

} // namespace analytics
