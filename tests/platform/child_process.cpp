#include "child_process.h"

#include "platform/app_lock.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace tarvo::test {

bool wait_for_file(const std::filesystem::path& file, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(file))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// "--child hold-lock ID READY": takes the lock, writes READY and keeps the lock until killed
// (exit code 3 when another process holds it);
// "--child sleep SECONDS"; "--child exit CODE"
int run_child(int argc, char** argv)
{
    const std::string mode = argc > 2 ? argv[2] : "";
    if (mode == "hold-lock" && argc == 5) {
        try {
            platform::InstanceLock lock(argv[3]);
            std::ofstream(std::filesystem::path(argv[4])) << "held";
            std::this_thread::sleep_for(std::chrono::seconds(120));
            return 0;
        } catch (const platform::LockHeld&) {
            return 3;
        }
    }
    if (mode == "sleep" && argc == 4) {
        std::this_thread::sleep_for(std::chrono::seconds(std::stoi(argv[3])));
        return 0;
    }
    if (mode == "exit" && argc == 4)
        return std::stoi(argv[3]);
    return 99;
}

} // namespace tarvo::test
