#include "platform/browser_program.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace tarvo::platform {

namespace {

struct Candidates {
    std::vector<std::string> names; // on the PATH, in order
    std::vector<std::string> files; // fixed places
};

Candidates candidates(const std::string& browser)
{
    if (browser == "Chrome")
        return { { "google-chrome", "google-chrome-stable", "chromium", "chromium-browser" },
            { "/opt/google/chrome/chrome", "/usr/lib/chromium/chromium" } };
    if (browser == "Edge")
        return { { "microsoft-edge", "microsoft-edge-stable" }, { "/opt/microsoft/msedge/msedge" } };
    if (browser == "Firefox")
        return { { "firefox", "firefox-esr" }, { "/opt/firefox/firefox", "/usr/lib/firefox-esr/firefox-esr" } };
    return {};
}

bool executable(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) && access(file.c_str(), X_OK) == 0;
}

} // namespace

std::filesystem::path find_browser_program(const std::string& browser)
{
    const Candidates wanted = candidates(browser);
    const char* path = std::getenv("PATH");
    std::vector<std::filesystem::path> folders;
    std::istringstream list(path ? path : "");
    for (std::string folder; std::getline(list, folder, ':');)
        if (!folder.empty())
            folders.emplace_back(folder);
    for (const std::string& name : wanted.names)
        for (const auto& folder : folders)
            if (executable(folder / name))
                return folder / name;
    for (const std::string& file : wanted.files)
        if (executable(file))
            return file;
    return {};
}

} // namespace tarvo::platform
