#pragma once

#include <QString>

namespace ini {

// The installation settings: values an installation gives once (the database account, the
// launch value agreed with the main module, the analytics identifier and the like). They live in
// one INI file, section [VIZID], read at first use. Each user of a setting names its key and its
// default next to the code that needs it.
//
// The file is the one named by the environment variable VIZID_SETTINGS, else "vizid.ini" beside
// the executable, else "vizid/vizid.ini" in the user's configuration folder.
class Settings
{
public:
    static QString value(const QString& key, const QString& fallback = QString());
    static bool contains(const QString& key);

    // The file in use (it need not exist: every key then has its default).
    static QString filePath();
    // Reads the settings from another file from now on (tools and tests).
    static void useFile(const QString& path);
};

} // namespace ini
