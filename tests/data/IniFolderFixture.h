#pragma once

#include "platform/ini/Settings.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// A scratch folder that stands for the executable's folder: its TALV.INI is the suite's, and the
// user's configuration folder lies inside it too.
class IniFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = folder.path();
        qputenv("VIZID_INI_DIR", (root + QStringLiteral("/exe")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/home")).toUtf8());
        QDir().mkpath(root + QStringLiteral("/exe"));
        ini::Settings::useFile(root + QStringLiteral("/no-settings.ini"));
    }

    void TearDown() override
    {
        qunsetenv("VIZID_INI_DIR");
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Writes exe/TALV.INI; "{T}" in the text stands for the scratch folder.
    void writeTalvIni(const QString& text, const QString& name = QStringLiteral("TALV.INI"))
    {
        QFile file(root + QStringLiteral("/exe/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QString(text).replace(QLatin1String("{T}"), root).toLatin1());
    }

    testsupport::ScratchFolder folder;
    QString root;
};
