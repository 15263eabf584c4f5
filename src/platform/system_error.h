#pragma once

#include <stdexcept>
#include <string>

namespace tarvo::platform {

// A failure of the operating system, as the seam between the program and the platform reports
// it: the system's error code (errno or GetLastError) and its own text in UTF-8. Platform
// services take and return standard types only, so that the Windows side builds without Qt;
// the Qt-facing callers turn this into a PlatformError with their German message.
class SystemError : public std::runtime_error {
public:
    SystemError(long code, const std::string& text)
        : std::runtime_error(text)
        , m_code(code)
    {
    }
    long code() const { return m_code; }
    std::string text() const { return what(); }

private:
    long m_code;
};

// The system's own text for an error code (errno on Linux, GetLastError on Windows) in UTF-8,
// in the user's language where the system has it.
std::string system_message(long code);

// The SystemError for a code, with the system's text.
inline SystemError system_error(long code)
{
    return SystemError(code, system_message(code));
}

} // namespace tarvo::platform
