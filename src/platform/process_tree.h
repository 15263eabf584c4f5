#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::platform {

// A helper program (a browser driver) that is ended together with every process it started, at the
// latest when this object is destroyed, and that cannot outlive the program that started it.
// Its standard input and output are discarded. SystemError when it cannot be started.
class ProcessTree {
public:
    ProcessTree(const std::filesystem::path& program, const std::vector<std::string>& arguments);
    ~ProcessTree();
    ProcessTree(const ProcessTree&) = delete;
    ProcessTree& operator=(const ProcessTree&) = delete;

    std::int64_t pid() const;
    // Whether the started program itself still runs.
    bool running();
    // Asks the whole tree to end, ends it by force after `grace_ms`, and waits; idempotent.
    void end(int grace_ms = 2000);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// A TCP port on 127.0.0.1 that was free a moment ago (for a helper program to listen on).
int free_loopback_port();

} // namespace tarvo::platform
