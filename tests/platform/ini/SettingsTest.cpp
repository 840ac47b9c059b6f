/*
 * Checks lookups in the settings file, which is chosen for the whole process through static calls.
 * useFile must come before any lookup, and calling it again redirects the ones that follow.
 */
#include "platform/ini/Settings.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(Settings, ReadsItsSectionWithoutRegardToCaseAndFallsBack)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("vizid.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The same key stands first in another section with a different value, so a search that
    // ignored sections would return the wrong one.
    file.write("[Outra]\r\nUsuarioBanco=NAO\r\n[vizid]\r\nusuariobanco=OUTRO\r\nVazio=\r\n");
    file.close();

    ini::Settings::useFile(path);
    EXPECT_EQ(ini::Settings::filePath(), path);
    EXPECT_EQ(ini::Settings::value(QStringLiteral("UsuarioBanco"), QStringLiteral("MNHAWMO1")),
              QStringLiteral("OUTRO"));
    // A key with nothing after the equals sign counts as present, so the lookup below returns an
    // empty string and not the default.
    EXPECT_TRUE(ini::Settings::contains(QStringLiteral("VAZIO")));
    EXPECT_EQ(ini::Settings::value(QStringLiteral("Vazio"), QStringLiteral("x")), QString());
    EXPECT_EQ(ini::Settings::value(QStringLiteral("Ausente"), QStringLiteral("padrão")),
              QStringLiteral("padrão"));

    // After the switch to a file that does not exist, the value found earlier must not linger.
    ini::Settings::useFile(dir.filePath(QStringLiteral("missing.ini")));
    EXPECT_EQ(ini::Settings::value(QStringLiteral("UsuarioBanco"), QStringLiteral("MNHAWMO1")),
              QStringLiteral("MNHAWMO1"));
}

} // namespace
