#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::platform {

// A program to start: its file, its arguments (UTF-8), its working folder and the variables that
// are added to (or replace) this process's environment for it.
struct ProcessStart {
    std::filesystem::path program;
    std::vector<std::string> arguments;
    std::filesystem::path working_folder;
    std::vector<std::pair<std::string, std::string>> extra_environment;
};

// How a waited-for program ended: killed at the time-out, or its exit code.
struct ProcessEnd {
    bool killed = false;
    int exit_code = 0;
};

// Starts the program and returns its process id at once; it runs on after this process ends.
// SystemError when it cannot be started.
std::int64_t start_process(const ProcessStart& start);

// Starts the program and waits for its end, at most `timeout`; a program still running then is
// killed. SystemError when it cannot be started or watched.
ProcessEnd run_process(const ProcessStart& start, std::chrono::milliseconds timeout);

} // namespace tarvo::platform
