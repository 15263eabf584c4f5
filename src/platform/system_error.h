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

} // namespace tarvo::platform
