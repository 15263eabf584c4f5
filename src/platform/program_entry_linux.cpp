#include "platform/program_entry.h"

namespace tarvo::platform {

// The Linux installation is a folder without a system list of installed programs; its version is
// the one of its file list.

std::optional<std::string> listed_version(const std::string&)
{
    return std::nullopt;
}

bool set_listed_version(const std::string&, const std::string&, const std::string&)
{
    return false;
}

} // namespace tarvo::platform
