#pragma once

#include <cstdint>

namespace tarvo::update {

// Returns once the process has ended (at once when no such process exists). OperationError when
// it still runs after `seconds`, PlatformError when it cannot be watched.
void wait_for_process(std::int64_t pid, int seconds = 90);

} // namespace tarvo::update
