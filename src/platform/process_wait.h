#pragma once

#include <cstdint>

namespace tarvo::platform {

enum class WaitResult { ended, still_running };

// Waits until the process with this id has ended, at most `seconds`; `ended` at once when no such
// process exists. SystemError when the process cannot be watched.
WaitResult wait_for_process(std::int64_t pid, int seconds = 90);

} // namespace tarvo::platform
