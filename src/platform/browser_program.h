#pragma once

#include <filesystem>
#include <string>

namespace tarvo::platform {

// The program file of the installed browser "Edge", "Chrome" or "Firefox", or empty when none is
// found. Windows: the registry's App Paths (this user's, then the machine's), then the usual install
// folders; elsewhere the browser's usual program names on the PATH, then its folder below /opt.
std::filesystem::path find_browser_program(const std::string& browser);

} // namespace tarvo::platform
