#pragma once

#include <QString>

// The installation settings of the application frame, read from the settings file
// (ini::Settings). A value no installation gives falls back to the default shown; passwords have
// none and are never printed.
namespace installation {

QString databaseUser();     // "MNHAWMO1"
QString databasePassword(); // no default
QString makerDomain();      // the suite maker's Windows domain; empty: none
QString excludedModule();   // module for which the exception handler is not installed
QString reportAuthor();     // the maker's name printed as report author
QString launchValue();      // first command-line argument agreed with the suite's main module
QString supportContact();   // appended to the database-corruption message
QString backupToolExe();    // executable name of the suite's backup tool
QString scriptToolExe();    // executable name of the suite's script tool
QString adminPassword();    // the database server administrator's; no default
// Folder that holds "TALV.INI" in place of the executable's folder; empty: the executable's.
QString iniFolder();

} // namespace installation
