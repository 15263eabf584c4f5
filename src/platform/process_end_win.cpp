#include "platform/process_end.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

namespace tarvo::platform {

void end_process(int code)
{
    std::fflush(nullptr);
    ::TerminateProcess(::GetCurrentProcess(), UINT(code));
    std::_Exit(code); // not reached: TerminateProcess does not return for the calling process
}

} // namespace tarvo::platform
