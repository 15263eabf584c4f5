#include "platform/shared_library.h"

#include "platform/system_error.h"

#include <dlfcn.h>

namespace tarvo::platform {

namespace {

std::string loader_text(const std::string& fallback)
{
    const char* text = ::dlerror();
    return text ? text : fallback;
}

} // namespace

SharedLibrary::SharedLibrary(const std::string& file)
    : m_file(file)
{
    // the library's own names stay its own: nothing loaded later binds to them by chance
    m_handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw SystemError(-1, loader_text(file + ": cannot open shared object file"));
}

void* SharedLibrary::function(const char* name) const
{
    ::dlerror();
    void* address = ::dlsym(m_handle, name);
    if (!address)
        throw SystemError(-1, loader_text(m_file + ": undefined symbol: " + name));
    return address;
}

} // namespace tarvo::platform
