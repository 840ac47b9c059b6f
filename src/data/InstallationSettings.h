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
// Folder that holds "TALV.INI" in place of the executable's folder; empty: the executable's.
QString iniFolder();

} // namespace installation
