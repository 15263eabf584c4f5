#include "platform/system_error.h"

#include <cstring>

namespace tarvo::platform {

std::string system_message(long code)
{
    char buffer[256] = {};
    // the GNU strerror_r returns its text, which need not be the buffer
    return ::strerror_r(int(code), buffer, sizeof buffer);
}

} // namespace tarvo::platform
