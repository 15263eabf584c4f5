#pragma once

#include <optional>
#include <string>

namespace tarvo::platform {

// The program's entry in the system's list of installed programs, which the installer makes
// ("Apps & Features" on Windows: HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\<id>).
// Linux has no such list: there the program has no entry and nothing is written. Texts are UTF-8;
// every function may run on any thread and raises SystemError when the system fails.

// The version the entry of `id` shows, or nothing when there is no entry.
std::optional<std::string> listed_version(const std::string& id);

// Sets the version the entry of `id` shows, when there is an entry and it names `folder` (a native
// path, compared as the system compares paths) as the installation; returns whether it did. A
// folder the installer did not install (a copied one) is thus never given an entry.
bool set_listed_version(const std::string& id, const std::string& folder, const std::string& version);

} // namespace tarvo::platform
