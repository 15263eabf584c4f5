#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace tarvo {

// Base of the program's error kinds; carries one complete German message.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const;
};

// Bad data or input.
class InputError : public Error {
public:
    using Error::Error;
};

// An operation that did not complete.
class OperationError : public Error {
public:
    using Error::Error;
};

// Raised only by the site login.
class LoginError : public OperationError {
public:
    using OperationError::OperationError;
};

// File system, operating system or process failure; the message ends with the system's own text.
class PlatformError : public Error {
public:
    PlatformError(const QString& message, const QString& system_text);
    explicit PlatformError(const QString& message);
    QString system_text() const { return m_system_text; }

private:
    QString m_system_text;
};

} // namespace tarvo

namespace tarvo {

// What a window shows for a failure: the German message of the program's own error kinds; for
// anything else one German sentence for an unexpected failure with the technical text after it.
QString user_message(const std::exception& failure);

} // namespace tarvo
