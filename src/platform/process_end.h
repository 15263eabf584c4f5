#pragma once

namespace tarvo::platform {

// Ends this process with `code` once everything is saved and every worker thread has ended;
// standard output and error are flushed first. Never returns.
// On Windows the process ends without its libraries' detach code: ExitProcess first ends the other
// threads and then runs that code, which can wait forever on a lock that one of them held (the
// update helper waits for this process to end). On Linux it is a normal exit.
[[noreturn]] void end_process(int code);

} // namespace tarvo::platform
