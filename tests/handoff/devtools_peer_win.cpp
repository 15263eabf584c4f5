// A small Windows program that answers on the DevTools control pipe as the browser's end does, so
// that the Windows build's DevTools session runs under Wine: NUL-ended JSON messages on the handles
// named by the last argument "--remote-debugging-io-pipes=R,W", one tab ("T1", session "S1", main
// frame "F1") with one text field ("feld"), load events after a navigation, and
// "Browser.close" ending the program. Test code only.
//   --peer-folder=DIR      writes browser.pid (and launcher.pid, renderer.pid) into DIR
//   --peer-launcher        hands over as Edge's launcher does: starts the real program with the
//                          same arguments and pipe handles and ends at once
//   --peer-exit            ends at once, before any answer (a browser that refuses remote control)
// A navigation to an address ending in "/tab-schliessen" is the user closing the tab meanwhile:
// the tab goes, and the navigation gets no answer. A "renderer" child of the program runs until
// the tree is ended, as a browser's helper processes do.
#include <windows.h>

#include <shellapi.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::string utf8(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length);
    return out;
}

std::string value_of(const std::vector<std::string>& words, const std::string& prefix)
{
    for (const std::string& word : words)
        if (word.rfind(prefix, 0) == 0)
            return word.substr(prefix.size());
    return {};
}

bool has(const std::vector<std::string>& words, const std::string& word)
{
    for (const std::string& w : words)
        if (w == word)
            return true;
    return false;
}

void write_pid(const std::string& folder, const char* name)
{
    if (!folder.empty())
        std::ofstream(wide(folder + "\\" + name).c_str()) << GetCurrentProcessId();
}

// Starts a program (this one again) with the command line, with this program's inheritable handles
// (the pipe's) or without.
bool start(const std::wstring& line, bool inherit)
{
    std::wstring copy = line;
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(nullptr, copy.data(), nullptr, nullptr, inherit ? TRUE : FALSE, CREATE_NO_WINDOW, nullptr,
            nullptr, &startup, &info))
        return false;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

std::wstring self_path()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return self;
}

class Pipe {
public:
    Pipe(HANDLE in, HANDLE out)
        : m_in(in)
        , m_out(out)
    {
    }
    // the next message, or false at the end of the pipe
    bool next(std::string& message)
    {
        for (;;) {
            if (const size_t end = m_pending.find('\0'); end != std::string::npos) {
                message = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                return true;
            }
            char buffer[65536];
            DWORD got = 0;
            if (!ReadFile(m_in, buffer, sizeof buffer, &got, nullptr) || got == 0)
                return false;
            m_pending.append(buffer, got);
        }
    }
    void send(const json& message)
    {
        const std::string text = message.dump() + std::string(1, '\0');
        DWORD done = 0;
        WriteFile(m_out, text.data(), DWORD(text.size()), &done, nullptr);
    }

private:
    HANDLE m_in;
    HANDLE m_out;
    std::string m_pending;
};

// The browser's side of the session: one tab with one field.
class Tab {
public:
    explicit Tab(Pipe& pipe)
        : m_pipe(pipe)
    {
    }

    // Answers one command; false once the program is to end.
    bool answer(const json& command)
    {
        const std::string method = command.value("method", std::string());
        const json params = command.value("params", json::object());
        const std::string session = command.value("sessionId", std::string());
        json reply { { "id", command.value("id", 0) } };
        if (!session.empty())
            reply["sessionId"] = session;
        if (!session.empty() && (session != "S1" || m_closed)) {
            reply["error"] = { { "code", -32001 }, { "message", "Session with given id not found" } };
            m_pipe.send(reply);
            return true;
        }
        json result = json::object();
        if (method == "Target.getTargets") {
            result["targetInfos"] = json::array();
            if (!m_closed)
                result["targetInfos"].push_back(target_info());
        } else if (method == "Target.attachToTarget") {
            result["sessionId"] = "S1";
        } else if (method == "Target.getTargetInfo") {
            result["targetInfo"] = target_info();
        } else if (method == "Page.getFrameTree") {
            result["frameTree"] = { { "frame", { { "id", "F1" }, { "url", m_url } } } };
        } else if (method == "Page.navigate") {
            const std::string url = params.value("url", std::string());
            if (url.size() >= 15 && url.compare(url.size() - 15, 15, "/tab-schliessen") == 0) {
                close_tab();
                return true; // a closed tab never answers
            }
            m_url = url;
            const std::string loader = "L" + std::to_string(++m_loads);
            result = { { "frameId", "F1" }, { "loaderId", loader } };
            m_pipe.send({ { "id", reply["id"] }, { "sessionId", session }, { "result", result } });
            m_pipe.send({ { "method", "Page.lifecycleEvent" }, { "sessionId", "S1" },
                { "params", { { "frameId", "F1" }, { "loaderId", loader }, { "name", "load" } } } });
            return true;
        } else if (method == "Runtime.evaluate") {
            // finding an element: the one field when its name is asked for
            const bool field = params.value("expression", std::string()).find("\"feld\"") != std::string::npos;
            result["result"] = field ? json { { "type", "object" }, { "subtype", "node" }, { "objectId", "O1" } }
                                     : json { { "type", "object" }, { "subtype", "null" }, { "value", nullptr } };
        } else if (method == "Runtime.callFunctionOn") {
            // every function on the field gives its text (which a type() takes for "no file input")
            result["result"] = { { "type", "string" }, { "value", m_field } };
        } else if (method == "Input.insertText") {
            m_field += params.value("text", std::string());
        } else if (method == "Browser.close") {
            reply["result"] = result;
            m_pipe.send(reply);
            return false;
        } else if (method != "Target.setDiscoverTargets" && method != "Page.enable"
            && method != "Page.setLifecycleEventsEnabled" && method != "Runtime.releaseObject") {
            reply["error"] = { { "code", -32601 }, { "message", "'" + method + "' wasn't found" } };
            m_pipe.send(reply);
            return true;
        }
        reply["result"] = result;
        m_pipe.send(reply);
        return true;
    }

private:
    json target_info() const
    {
        return { { "targetId", "T1" }, { "type", "page" }, { "url", m_url }, { "attached", true } };
    }
    void close_tab()
    {
        m_closed = true;
        m_pipe.send({ { "method", "Target.detachedFromTarget" },
            { "params", { { "sessionId", "S1" }, { "targetId", "T1" } } } });
        m_pipe.send({ { "method", "Target.targetDestroyed" }, { "params", { { "targetId", "T1" } } } });
    }

    Pipe& m_pipe;
    std::string m_url = "about:blank";
    std::string m_field;
    int m_loads = 0;
    bool m_closed = false;
};

} // namespace

int main()
{
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> words;
    for (int i = 1; i < count; ++i)
        words.push_back(utf8(argv[i]));
    LocalFree(argv);
    const std::string folder = value_of(words, "--peer-folder=");

    if (has(words, "--peer-renderer")) {
        write_pid(folder, "renderer.pid");
        Sleep(120000);
        return 0;
    }
    if (has(words, "--peer-exit"))
        return 3;
    if (has(words, "--peer-launcher")) {
        write_pid(folder, "launcher.pid");
        // the same command line without the launcher's word: the real program gets the same handles
        std::wstring line = GetCommandLineW();
        const std::wstring word = L" --peer-launcher";
        line.erase(line.find(word), word.size());
        return start(line, true) ? 0 : 2;
    }

    const std::string pipes = value_of(words, "--remote-debugging-io-pipes=");
    const size_t comma = pipes.find(',');
    if (comma == std::string::npos)
        return 4;
    write_pid(folder, "browser.pid");
    std::wstring renderer = L"\"" + self_path() + L"\" --peer-renderer --peer-folder=\"" + wide(folder) + L"\"";
    start(renderer, false);

    Pipe pipe(reinterpret_cast<HANDLE>(std::stoull(pipes.substr(0, comma))),
        reinterpret_cast<HANDLE>(std::stoull(pipes.substr(comma + 1))));
    Tab tab(pipe);
    std::string message;
    while (pipe.next(message)) {
        const json command = json::parse(message, nullptr, false);
        if (command.is_discarded() || !tab.answer(command))
            break;
    }
    return 0;
}
