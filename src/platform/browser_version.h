#pragma once

#include <string>

namespace tarvo::platform {

// The version of the installed browser "Edge", "Chrome" or "Firefox" as the system records it
// (e.g. "120.0.6099.109"), or empty when it cannot be read.
std::string installed_browser_version(const std::string& browser);

} // namespace tarvo::platform
