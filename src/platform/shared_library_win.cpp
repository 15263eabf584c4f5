#include "platform/shared_library.h"

#include "platform/system_error.h"
#include "platform/wide_text_win.h"

#include <windows.h>

namespace tarvo::platform {

SharedLibrary::SharedLibrary(const std::string& file)
    : m_file(file)
{
    m_handle = LoadLibraryW(to_wide(file).c_str());
    if (!m_handle) {
        const DWORD err = GetLastError();
        throw SystemError(long(err), file + ": " + system_message(long(err)));
    }
}

void* SharedLibrary::function(const char* name) const
{
    const FARPROC address = GetProcAddress(static_cast<HMODULE>(m_handle), name);
    if (!address) {
        const DWORD err = GetLastError();
        throw SystemError(long(err), m_file + ": " + name + ": " + system_message(long(err)));
    }
    return reinterpret_cast<void*>(address);
}

} // namespace tarvo::platform
