#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarvo::platform {

// Runs the program in this process's place with the same standard streams and environment: on
// Linux the process becomes the program (exec), on Windows it runs the program and ends with its
// exit code. Returns only by a SystemError when the program cannot be started.
[[noreturn]] void replace_process(const std::filesystem::path& program, const std::vector<std::string>& arguments);

} // namespace tarvo::platform
