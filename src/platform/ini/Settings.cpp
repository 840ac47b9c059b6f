/*
 * Keeps one process-wide table of settings, filled from the INI file at the first lookup and then
 * answered from memory. Each public call takes the mutex of the shared Store before touching its
 * path or values. Later changes to the file are not seen until useFile() drops the table.
 */
#include "platform/ini/Settings.h"

#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

#include <optional>

namespace ini {

namespace {

const QString kSection = QStringLiteral("VIZID");

struct Store
{
    QMutex mutex;
    QString path;
    std::optional<QHash<QString, QString>> values; // keys upper-cased
};

Store& store()
{
    static Store instance;
    return instance;
}

QString defaultPath()
{
    const QString fromEnvironment = qEnvironmentVariable("VIZID_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // applicationDirPath() needs the application object, so before that exists this place is
    // passed over.
    if (QCoreApplication::instance()) {
        const QString beside =
            QCoreApplication::applicationDirPath() + QStringLiteral("/vizid.ini");
        if (QFileInfo::exists(beside))
            return beside;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vizid/vizid.ini");
}

// The caller must hold s.mutex and copy what it needs before releasing it, since useFile() can
// destroy the table behind the reference. A key written twice is inserted twice with the same
// value, because readString() finds the first entry both times.
const QHash<QString, QString>& loaded(Store& s)
{
    if (!s.values) {
        if (s.path.isEmpty())
            s.path = defaultPath();
        QHash<QString, QString> values;
        const IniFile file(s.path);
        for (const QString& key : file.keys(kSection))
            values.insert(key.toUpper(), file.readString(kSection, key));
        s.values = std::move(values);
    }
    return *s.values;
}

} // namespace

QString Settings::value(const QString& key, const QString& fallback)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    return loaded(s).value(key.toUpper(), fallback);
}

bool Settings::contains(const QString& key)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    return loaded(s).contains(key.toUpper());
}

QString Settings::filePath()
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    if (s.path.isEmpty())
        s.path = defaultPath();
    return s.path;
}

void Settings::useFile(const QString& path)
{
    Store& s = store();
    QMutexLocker lock(&s.mutex);
    s.path = path;
    s.values.reset();
}

} // namespace ini
