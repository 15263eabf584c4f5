#include "platform/process_end.h"

#include <cstdio>
#include <cstdlib>

namespace tarvo::platform {

void end_process(int code)
{
    std::fflush(nullptr);
    std::exit(code);
}

} // namespace tarvo::platform
