#pragma once

#include <string>

namespace tarvo::platform {

// A library of the system loaded when it is first needed rather than at the program's start: a
// shared object on Linux, a DLL on Windows, found where the system finds the program's libraries.
// A loaded library stays loaded for the process's life.
class SharedLibrary {
public:
    // Loads the library by its file name ("libsecret-1.so.0"); SystemError with the system's text
    // when it cannot be loaded.
    explicit SharedLibrary(const std::string& file);

    // The address of the named function; SystemError naming the library and the function when the
    // library lacks it.
    void* function(const char* name) const;

    template <typename Function> void resolve(Function& target, const char* name) const
    {
        target = reinterpret_cast<Function>(function(name));
    }

private:
    std::string m_file;
    void* m_handle = nullptr;
};

} // namespace tarvo::platform
