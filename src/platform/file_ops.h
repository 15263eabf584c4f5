#pragma once

#include "platform/system_error.h"

#include <filesystem>

namespace tarvo::platform {

// Renames `from` over `to` in one atomic step that replaces an existing `to`; SystemError on failure.
void rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// True when the failure means that the system refused access, typically because another program
// holds the file open (the case worth a retry).
bool is_access_denied(const SystemError& error);

// True when the path itself (not followed) is a symbolic link or a directory junction.
bool is_link_or_junction(const std::filesystem::path& path);

// Writes the system's cache of the file to the disk; SystemError on failure.
void flush_to_disk(const std::filesystem::path& file);

} // namespace tarvo::platform
