#include "platform/browser_version.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace tarvo::platform {

namespace {

// The first group of digits and dots in the program's "--version" line.
std::string version_of(const char* command)
{
    FILE* pipe = popen(command, "r");
    if (!pipe)
        return {};
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    if (!read)
        return {};
    std::string text(line);
    for (size_t i = 0; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            continue;
        size_t end = i;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
            ++end;
        if (text.find('.', i) < end)
            return text.substr(i, end - i);
        i = end;
    }
    return {};
}

} // namespace

std::string installed_browser_version(const std::string& browser)
{
    std::vector<const char*> commands;
    if (browser == "Chrome")
        commands = { "timeout 10 google-chrome --version 2>/dev/null", "timeout 10 chromium --version 2>/dev/null" };
    else if (browser == "Edge")
        commands = { "timeout 10 microsoft-edge --version 2>/dev/null" };
    else if (browser == "Firefox")
        commands = { "timeout 10 firefox --version 2>/dev/null" };
    for (const char* command : commands)
        if (std::string version = version_of(command); !version.empty())
            return version;
    return {};
}

} // namespace tarvo::platform
