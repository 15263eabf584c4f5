#pragma once

#include "platform/system_error.h"

#include <QString>

#include <string_view>
#include <system_error>

namespace tarvo {

// A text that comes as bytes from the platform or from a library (a system message, the what() of
// a library's exception), decoded in this one place: at the platform seam every text is UTF-8.
QString platform_text(std::string_view bytes);

// The system's own text of a failure, in the user's language where the system has it.
QString system_text(const platform::SystemError& error);
QString system_text(const std::error_code& error);

} // namespace tarvo
