#include "platform/process_replace.h"

#include "platform/system_error.h"

#include <cerrno>
#include <unistd.h>

namespace tarvo::platform {

void replace_process(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> texts { program.string() };
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    ::execv(texts.front().c_str(), argv.data());
    throw system_error(errno);
}

} // namespace tarvo::platform
