#include "core/system_text.h"

namespace tarvo {

QString platform_text(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString system_text(const platform::SystemError& error)
{
    return platform_text(error.text());
}

QString system_text(const std::error_code& error)
{
    // the system's own codes take the platform's text (the standard library's would be in the
    // Windows code page); a portable code's text is the C library's
    if (error.category() == std::system_category())
        return platform_text(platform::system_message(error.value()));
    return platform_text(error.message());
}

} // namespace tarvo
