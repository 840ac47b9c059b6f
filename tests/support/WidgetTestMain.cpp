// The main of the test binaries that show windows.

#include "analytics/AnalyticsHooks.h"
#include "app/startup/VizidApplication.h"
#include "platform/ini/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Offline final : public analytics::Connectivity
{
public:
    bool IsConnected() const override { return false; }
};

} // namespace

// The windows want an application object; the analytics client they reach is kept off the
// network and away from any ini file, and the settings are those of an empty file. The windows
// go to the offscreen platform also where the test runner gives no platform (test discovery).
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    VizidApplication app(argc, argv);
    const QTemporaryDir scratch;
    ini::Settings::useFile(scratch.filePath(QStringLiteral("no-settings.ini")));
    analytics::Hooks& hooks = analytics::hooks();
    hooks.iniFolder = nullptr;
    hooks.usuarioLogin = [] { return QString(); };
    hooks.connectivity = std::make_shared<Offline>();
    return RUN_ALL_TESTS();
}
