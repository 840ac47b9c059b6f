#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace Firebird {
class IStatus;
class IMaster;
class IUtil;
} // namespace Firebird

namespace fb {

// A database failure: Firebird's own error codes and the whole status text. Failures of this layer
// itself (an unknown parameter name, a value that does not fit its column) carry gdscode 0.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message, long gdscode = 0, int sqlcode = 0,
                   const QString& sqlstate = QString(), const QStringList& arguments = {});

    // Builds the error from a status vector the engine filled.
    static Error fromStatus(Firebird::IStatus* status);

    const QString& message() const { return message_; }
    long gdscode() const { return gdscode_; }
    int sqlcode() const { return sqlcode_; }
    const QString& sqlstate() const { return sqlstate_; }
    // The string arguments of the status vector: constraint, table, column names and the like.
    const QStringList& arguments() const { return arguments_; }
    // True when any code of the status vector is the given one.
    bool hasCode(long gdscode) const;

    // The operating system's own error code that the status vector carried: errno of a Unix
    // engine, or the Windows error code of a Windows server.
    struct OsError
    {
        bool windows = false;
        long code = 0;
    };
    const std::optional<OsError>& osError() const { return osError_; }

protected:
    QString message_;
    long gdscode_;
    int sqlcode_;
    QString sqlstate_;
    QStringList arguments_;
    QList<long> codes_;
    std::optional<OsError> osError_;
};

// Why a database file did not open, told apart by the engine's codes.
enum class OpenFailure {
    Other,    // anything else: the network, the login, a file of another engine version
    Missing,  // no such file or folder
    InUse,    // held by another engine instance: another program or the server
    Damaged,  // not a database, cut short, or with broken pages
    NoAccess, // the account may not read or write it
};
OpenFailure openFailure(const Error& error);

// Thrown by a before-connect hook that declines the connection without a failure: the caller
// leaves the connection closed and says nothing.
class Cancelled : public std::exception
{
public:
    const char* what() const noexcept override { return "connection cancelled"; }
};

// A connection used while closed because its before-connect hook declined to connect it: the
// work that needed it cannot go on, and its caller may tell the user so.
class ConnectionDeclined : public Error
{
public:
    using Error::Error;
};

Firebird::IMaster* master();
Firebird::IUtil* util();

// Rethrows the engine's FbException as fb::Error; call inside a catch handler.
[[noreturn]] void rethrowEngineError();

} // namespace fb
