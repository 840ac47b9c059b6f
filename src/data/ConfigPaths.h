#pragma once

#include "common/AppException.h"
#include "platform/db/Error.h"

#include <QString>

#include <functional>
#include <optional>

// Where things are: the folder of the suite's "TALV.INI", the folders and database paths named
// by short path codes, whether a database opens, the module's own name. Every call rereads the
// ini file.

// A configuration value the lookup cannot use, or a folder it cannot create.
class ConfigError : public AppException
{
public:
    using AppException::AppException;
};

// The running module's file name in lower case, without its extension.
QString getNomeExe();

// The value of an environment variable; empty when unset.
QString GetEnvVarValue(const QString& name);

// The folder, with its trailing separator, that holds the named ini file: the executable's
// folder (or the ini folder the installation names), or in terminal mode the user's own copy.
QString getCaminhoIni(const QString& fileName, bool copy = false);
// The same folder for the audit log's own reads: no exception handler is installed, and the
// private copy lies in the folder of the maker's domain only (the install-folder key is not read).
QString getCaminhoIniLog(const QString& fileName);
// The executable's folder (or the ini folder the installation names), with its trailing separator.
QString getPastaIni();

// The folder, server path or file path that a path code names ("B", "D", "BS", "TB", "TD", "DA3"
// and the rest); codes compare without regard to case. An unknown code in server mode gives an
// empty text.
QString getCaminhoBanco(const QString& code);

// True when the database file opens; the path is always taken as the database server sees it.
bool testaConexaoBanco(const QString& fileName, const QString& code);

// What a database test found: nothing wrong, or the file it is about (the database, or the ini
// file that names it) and why it is of no use, in the words the user reads.
struct DatabaseCheck
{
    QString file;
    QString cause; // "não encontrado", "danificado", ...; empty when the file serves
    fb::OpenFailure failure = fb::OpenFailure::Other; // what the cause says, when not ok
    std::optional<fb::Error> error; // the engine's failure behind the cause, when there was one

    bool ok() const { return cause.isEmpty(); }
    bool missing() const { return !ok() && failure == fb::OpenFailure::Missing; }
    // "<file>: <cause>".
    QString description() const;
};

// The database test of testaConexaoBanco with its cause: the file missing, in use by another
// program, damaged, closed to the account, or the engine's own text for any other failure. A
// path the lookup cannot build reaches the caller as the failure it is.
DatabaseCheck checkDatabase(const QString& fileName, const QString& code);

// The suite's ini file as the exercise's database needs it: missing, or its section TALV without
// a key Ano (or with a blank one).
DatabaseCheck checkTalvIni();

// Installs the global exception handler when the ini folder is first looked up; set by the
// application at start-up.
void setExceptionHandlerInstaller(std::function<void()> installer);
