#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::platform {

// How a started program is given the two ends of its control pipe: it reads its commands from one
// and writes its answers into the other. On Linux they are its file descriptors 3 (commands) and 4
// (answers); on Windows two inherited handles (and no other), whose numbers are added as the
// argument `windows_argument` followed by "READ,WRITE".
struct ControlPipe {
    std::string windows_argument;
};

// A helper program (a browser) that is ended together with every process it started, at the
// latest when this object is destroyed, and that cannot outlive the program that started it.
// Its standard input and output are discarded. SystemError when it cannot be started.
class ProcessTree {
public:
    ProcessTree(const std::filesystem::path& program, const std::vector<std::string>& arguments,
        const ControlPipe* pipe = nullptr);
    ~ProcessTree();
    ProcessTree(const ProcessTree&) = delete;
    ProcessTree& operator=(const ProcessTree&) = delete;

    std::int64_t pid() const;
    // Whether the started program or anything it started still runs (a launcher may hand over to
    // the program it starts and end).
    bool running();
    // Asks the whole tree to end, ends it by force after `grace_ms`, and waits; idempotent.
    void end(int grace_ms = 2000);

    // The control pipe (only when started with one). `read` blocks until the program wrote
    // something and gives 0 once every writer has closed its end; `write` writes everything or
    // fails with SystemError (also when the program closed its end). One reader and one writer
    // may work at the same time.
    std::size_t read(char* buffer, std::size_t size);
    void write(const char* data, std::size_t size);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// A TCP port on 127.0.0.1 that was free a moment ago (for a helper program to listen on).
int free_loopback_port();

} // namespace tarvo::platform
