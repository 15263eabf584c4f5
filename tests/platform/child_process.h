#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvo::test {

// This test program started again as a child: "--child" and the given arguments.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& args);
    ~ChildProcess(); // a child still running is killed
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::int64_t pid() const { return m_pid; }
    // Ends it at once, without a chance to clean up (as a crash would), and waits for its end.
    void kill();
    // Waits for its end and returns its exit code.
    int wait();

private:
    std::int64_t m_pid = 0;
    std::intptr_t m_handle = 0; // the process handle on Windows
    bool m_running = false;
};

// The path of this test program.
std::filesystem::path self_path();

// The id of this process.
std::int64_t this_process_id();

// Whether a process with this id still runs.
bool process_exists(std::int64_t pid);

// What a child sees of itself, in UTF-8: its arguments after the program, its working folder
// and one variable of its environment ("" when unset).
std::vector<std::string> own_arguments(int argc, char** argv);
std::string current_folder();
std::string environment_value(const std::string& name);

// Waits up to `seconds` for a file that a child writes when it is ready.
bool wait_for_file(const std::filesystem::path& file, int seconds = 20);

// The program's ends of a control pipe as a child started with one finds them (descriptors 3 and 4
// on Linux; on Windows the handles named by its last argument "--remote-debugging-io-pipes=R,W").
struct PipeEnds {
    std::intptr_t commands = -1;
    std::intptr_t answers = -1;
};
PipeEnds inherited_pipe(const std::vector<std::string>& words);
// Up to `size` bytes from the command end; 0 at its end.
std::size_t pipe_read(std::intptr_t end, char* buffer, std::size_t size);
bool pipe_write(std::intptr_t end, const std::string& data);

// What a child started with "--child" does; returns its exit code.
int run_child(int argc, char** argv);

} // namespace tarvo::test
