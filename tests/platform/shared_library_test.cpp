// Loading a system library when it is first needed: its functions can be called, and a missing
// library or function fails with a text that names it.
#include "platform/shared_library.h"
#include "platform/system_error.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvo::platform {
namespace {

#ifdef _WIN32
const char* const PRESENT = "kernel32.dll";
const char* const FUNCTION = "GetCurrentProcessId";
const char* const MISSING = "tarvo-fehlt.dll";
using Function = unsigned long(__stdcall*)();
#else
const char* const PRESENT = "libc.so.6";
const char* const FUNCTION = "getpid";
const char* const MISSING = "/nicht/vorhanden/libtarvo-fehlt.so.1";
using Function = int (*)();
#endif

TEST(SharedLibrary, ItsFunctionsCanBeCalled)
{
    const SharedLibrary library(PRESENT);
    Function function = nullptr;
    library.resolve(function, FUNCTION);
    ASSERT_NE(function, nullptr);
    EXPECT_GT(function(), 0u);
}

TEST(SharedLibrary, AMissingLibraryOrFunctionNamesIt)
{
    try {
        const SharedLibrary library(MISSING);
        ADD_FAILURE() << "a missing library loaded";
    } catch (const SystemError& e) {
        EXPECT_NE(e.text().find("tarvo-fehlt"), std::string::npos) << e.text();
    }
    const SharedLibrary library(PRESENT);
    try {
        library.function("tarvo_fehlt");
        ADD_FAILURE() << "a missing function was found";
    } catch (const SystemError& e) {
        EXPECT_NE(e.text().find("tarvo_fehlt"), std::string::npos) << e.text();
    }
}

} // namespace
} // namespace tarvo::platform
