#pragma once

#include "analytics/Connectivity.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace analytics {

struct ScreenInfo
{
    int width = 0;
    int height = 0;
    int colorDepth = 0; // bits per pixel; 0 when unknown
};

struct SystemInfo
{
    QString osName;
    QString osBuild;
    QString architecture;
};

// What the client takes from the rest of the program. Each has a default for a program that has
// not set it; the program sets them at start-up and tests set them before the client is made.
// The client copies what its hit threads use when it is constructed.
struct Hooks
{
    // Folder of the suite's "TALV.INI".
    std::function<QString()> iniFolder;
    // The program's file version, four numbers joined by dots.
    std::function<QString()> versaoExe;
    // The entity's city and state from the registry; unset, or throwing, when there is no
    // registry, and the value then stays empty.
    std::function<QString()> cidade;
    std::function<QString()> estado;
    // The user identifier of the main data module.
    std::function<QString()> usuarioLogin;
    // Whole seconds since 1970 of the local wall clock read as if it were UTC.
    std::function<std::int64_t()> unixNow;
    std::function<ScreenInfo()> screen;
    std::function<SystemInfo()> system;
    std::shared_ptr<const Connectivity> connectivity;
};

Hooks defaultHooks();
// The hooks in use; set them from the main thread only.
Hooks& hooks();

// The installation settings of the client. The measurement id is never shown.
enum class AnalyticsSetting { MeasurementId, ApplicationName, BaseUrl, CaFile };
QString analyticsSetting(AnalyticsSetting which);

} // namespace analytics
