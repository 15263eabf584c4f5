#pragma once

#include <filesystem>
#include <string_view>

namespace tarvo::platform {

// Writes data to tmp, flushes it to the disk and renames it over target in one step. On any
// failure target keeps its old content, tmp is removed and SystemError is raised.
void replace_file_atomically(
    const std::filesystem::path& target, std::string_view data, const std::filesystem::path& tmp);

// Creates a folder with all missing parents; SystemError on failure.
void make_folders(const std::filesystem::path& folder);

} // namespace tarvo::platform
