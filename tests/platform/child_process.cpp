#include "child_process.h"

#include "platform/app_lock.h"
#include "platform/process_replace.h"
#include "platform/system_error.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace tarvo::test {

namespace {

std::filesystem::path utf8_path(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

} // namespace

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
// "--child sleep SECONDS"; "--child exit CODE"; "--child report FILE VARIABLE ARGS…" writes
// its working folder, the variable's value and each argument on a line of FILE;
// "--child pid-and-sleep FILE SECONDS"; "--child sleep-then-write FILE";
// "--child pipe-peer" plays a browser on its control pipe: answers every NUL-ended message that holds
// "id":N with {"id":N,"result":{}} and ends after a message with "Browser.close";
// "--child pid-until FILE STOP" writes its id into FILE and ends once STOP is there (or after 60 s);
// "--child hand-over FILE STOP" starts a "pid-until FILE STOP" grandchild and ends at once
// "--child start-and-sleep FILE" starts a "pid-and-sleep FILE 60" grandchild and sleeps
int run_child(int argc, char** argv)
{
    const std::vector<std::string> words = own_arguments(argc, argv); // words[0] is "--child"
    const std::string mode = words.size() > 1 ? words[1] : "";
    if (mode == "report" && words.size() >= 4) {
        std::ofstream out(utf8_path(words[2]), std::ios::binary);
        out << current_folder() << "\n" << environment_value(words[3]) << "\n";
        for (size_t i = 4; i < words.size(); ++i)
            out << words[i] << "\n";
        return 0;
    }
    if (mode == "pid-and-sleep" && words.size() == 4) {
        std::ofstream(utf8_path(words[2])) << this_process_id();
        std::this_thread::sleep_for(std::chrono::seconds(std::stoi(words[3])));
        return 0;
    }
    if (mode == "start-and-sleep" && words.size() == 3) {
        // a grandchild that only a tree-wide end reaches: killing this process skips its clean-up
        ChildProcess grandchild({ "pid-and-sleep", words[2], "60" });
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    }
    if (mode == "pid-until" && words.size() == 4) {
        std::ofstream(utf8_path(words[2])) << this_process_id();
        return wait_for_file(utf8_path(words[3]), 60) ? 0 : 1;
    }
    if (mode == "hand-over" && words.size() == 4) {
        // as a launcher does: starts the real program (until STOP is there) and ends without waiting for it
        auto* grandchild = new ChildProcess({ "pid-until", words[2], words[3] });
        (void)grandchild; // never destroyed: its destructor would end it
        return wait_for_file(utf8_path(words[2]), 20) ? 0 : 1;
    }
    if (mode == "pipe-peer") {
        const PipeEnds ends = inherited_pipe(words);
        std::string pending;
        char buffer[4096];
        for (;;) {
            const std::size_t got = pipe_read(ends.commands, buffer, sizeof buffer);
            if (got == 0)
                return 4;
            pending.append(buffer, got);
            for (std::size_t end; (end = pending.find('\0')) != std::string::npos;) {
                const std::string message = pending.substr(0, end);
                pending.erase(0, end + 1);
                const std::size_t at = message.find("\"id\":");
                const std::string id
                    = at == std::string::npos ? "0" : std::to_string(std::stol(message.substr(at + 5)));
                if (!pipe_write(ends.answers, "{\"id\":" + id + ",\"result\":{}}" + std::string(1, '\0')))
                    return 5;
                if (message.find("Browser.close") != std::string::npos)
                    return 0;
            }
        }
    }
    if (mode == "sleep-then-write" && words.size() == 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::ofstream(utf8_path(words[2])) << "fertig";
        return 0;
    }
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
    if (mode == "replace-with" && words.size() >= 3) {
        // "--child replace-with WORDS…": this test program again in this one's place, as the child
        // that WORDS describe; "--child replace-with-missing PATH" tries a program that is not there
        std::vector<std::string> arguments { "--child" };
        arguments.insert(arguments.end(), words.begin() + 2, words.end());
        platform::replace_process(self_path(), arguments);
    }
    if (mode == "replace-with-missing" && words.size() == 3) {
        try {
            platform::replace_process(utf8_path(words[2]), {});
        } catch (const platform::SystemError& e) {
            return e.code() != 0 && !e.text().empty() ? 98 : 97;
        }
    }
    return 99;
}

} // namespace tarvo::test
