// The main of the test binaries that show windows.

#include "analytics/AnalyticsHooks.h"
#include "app/startup/VizidApplication.h"
#include "platform/ini/Settings.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <memory>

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
    // Before the application object, whose platform takes its runtime folder from the same
    // TMPDIR when XDG_RUNTIME_DIR is not set.
    std::unique_ptr<const testsupport::TempDir> scratch;
    try {
        scratch = std::make_unique<const testsupport::TempDir>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    VizidApplication app(argc, argv);
    ini::Settings::useFile(scratch->filePath(QStringLiteral("no-settings.ini")));
    analytics::Hooks& hooks = analytics::hooks();
    hooks.iniFolder = nullptr;
    hooks.usuarioLogin = [] { return QString(); };
    hooks.connectivity = std::make_shared<Offline>();
    return RUN_ALL_TESTS();
}
