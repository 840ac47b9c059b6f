#pragma once

#include <QString>

#include <stdexcept>

// A failure of the module itself with a text for the user (the global handler shows the text as
// it stands).
class AppException : public std::runtime_error
{
public:
    explicit AppException(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};
