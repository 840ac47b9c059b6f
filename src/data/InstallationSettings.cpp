/*
 * Answers each setting by looking up a key with its default through one reader. No value is kept
 * here, so every call asks ini::Settings again. Only the INI folder has a second source, an
 * environment variable that wins over the settings file.
 */
#include "data/InstallationSettings.h"

#include "platform/ini/Settings.h"

namespace installation {

namespace {

// Keys of the settings file and their defaults.
struct Key
{
    const char* name;
    const char* fallback;
};

// To add a setting, define its key here and a function that passes it to read; the fallback may
// hold accents, as it is decoded as UTF-8.
constexpr Key kDatabaseUser{"UsuarioBanco", "MNHAWMO1"};
constexpr Key kDatabasePassword{"SenhaBanco", ""};
constexpr Key kMakerDomain{"DominioFabricante", ""};
constexpr Key kExcludedModule{"ModuloExcluido", ""};
constexpr Key kReportAuthor{"AutorRelatorios", ""};
constexpr Key kIniFolder{"PastaIni", ""};
constexpr Key kLaunchValue{"ValorLancamento", ""};
constexpr Key kSupportContact{"ContatoSuporte", ""};
constexpr Key kBackupToolExe{"ExecutavelBackup", ""};
constexpr Key kScriptToolExe{"ExecutavelScripts", ""};
constexpr Key kAdminPassword{"SenhaAdministrador", ""};

QString read(const Key& key)
{
    return ini::Settings::value(QString::fromLatin1(key.name), QString::fromUtf8(key.fallback));
}

} // namespace

QString databaseUser()
{
    return read(kDatabaseUser);
}
QString databasePassword()
{
    return read(kDatabasePassword);
}
QString makerDomain()
{
    return read(kMakerDomain);
}
QString excludedModule()
{
    return read(kExcludedModule);
}
QString reportAuthor()
{
    return read(kReportAuthor);
}

QString launchValue()
{
    return read(kLaunchValue);
}
QString supportContact()
{
    return read(kSupportContact);
}
QString backupToolExe()
{
    return read(kBackupToolExe);
}
QString scriptToolExe()
{
    return read(kScriptToolExe);
}
QString adminPassword()
{
    return read(kAdminPassword);
}

QString iniFolder()
{
    // A variable that is set but empty counts as unset, so the settings file then decides.
    const QString fromEnvironment = qEnvironmentVariable("VIZID_INI_DIR");
    return fromEnvironment.isEmpty() ? read(kIniFolder) : fromEnvironment;
}

} // namespace installation
