#pragma once

#include "data/StartupFixture.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/ini/Settings.h"
#include "vizid/ContextoExercicio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <initializer_list>
#include <stdexcept>

namespace vizidtest {

// The VIZID code tables of the samples: XML data packets in tests/fixtures/vizid.
inline const QStringList kCodeTables = {
    QStringLiteral("VIZID_RECEITA_2024.XML"), QStringLiteral("VIZID_RECEITA_IC_2024.XML"),
    QStringLiteral("VIZID_DESPESA_2023.XML"), QStringLiteral("VIZID_RECEITA_2016.XML")};

inline QString codeTableFixtures()
{
    const QString fixtures = qEnvironmentVariable("VIZID_FIXTURES");
    if (!fixtures.isEmpty())
        return fixtures + QStringLiteral("/vizid");
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
           QStringLiteral("/../fixtures/vizid");
}

// Copies every VIZID code table of the samples into the folder.
inline void copyCodeTables(const QString& folder)
{
    QDir().mkpath(folder);
    for (const QString& name : kCodeTables) {
        const QString target = QDir(folder).filePath(name);
        QFile::remove(target);
        if (!QFile::copy(QDir(codeTableFixtures()).filePath(name), target))
            throw std::runtime_error("VIZID code table fixture not copied: " + name.toStdString());
    }
}

// Runs statements on a database file through an attachment of its own.
inline void execute(const QString& path, std::initializer_list<const char*> statements)
{
    fb::Connection connection(testsupport::embedded(path));
    connection.open();
    for (const char* sql : statements)
        fb::Statement(connection, QString::fromUtf8(sql)).execute();
}

// The installation settings with the launch value "xy" the main window's tests start with, in a
// file of `folder`.
inline void useLaunchSettings(const QString& folder)
{
    QFile settings(QDir(folder).filePath(QStringLiteral("vizid.ini")));
    if (!settings.open(QIODevice::WriteOnly))
        throw std::runtime_error("settings file not written: " + settings.fileName().toStdString());
    settings.write("[VIZID]\r\nValorLancamento=xy\r\n");
    settings.close();
    ini::Settings::useFile(settings.fileName());
}

} // namespace vizidtest

// The start-up fixture with the VIZID code tables in its code-table folder.
class VizidTest : public StartupTest
{
protected:
    // Installs the databases (see StartupTest) and the code tables, without starting.
    void installWithCodeTables(Parts parts = {})
    {
        install(parts);
        vizidtest::copyCodeTables(codeTableFolder());
    }

    // Starts as the main block does: the data modules, then the exercise's context.
    void start()
    {
        StartupTest::start();
        atualizaContextoExercicio();
    }

    QString codeTableFolder() const { return root + QStringLiteral("/dados/TABDEF/"); }
    QString nextExercisePath() const
    {
        return root + QStringLiteral("/dados/ARQ2026/TALV2026.FDB");
    }
};
