#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace ds {

// A failure of the in-memory datasets or of their providers. Where the global exception handler
// looks for the platform's own words ("Field 'X' must have a value", "Key violation", ...), the
// message keeps them.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A data packet that could not be written to its file; the message names the file and the
// system's reason.
class ErroGravacao : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// Thrown by an event handler to cancel the operation silently (an insert the screen refuses).
class Abort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

} // namespace ds
