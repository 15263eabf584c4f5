#pragma once

#include "handoff/webdriver.h"
#include "platform/process_tree.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <mutex>

namespace tarvo::handoff {

// What differs between the three browsers.
struct BrowserKind {
    QString name; // "Edge", "Chrome", "Firefox"
    QString driver; // driver program without suffix
    std::string w3c_name; // browserName capability
    std::string options; // vendor options capability
};

const BrowserKind& browser_kind(const QString& browser);

// A failure the driver reported, with its W3C error code ("no such element", "timeout", …).
class DriverError : public OperationError {
public:
    DriverError(const QString& message, QString code)
        : OperationError(message)
        , m_code(std::move(code))
    {
    }
    const QString& code() const { return m_code; }

private:
    QString m_code;
};

// The driver process, its session and the HTTP channel to it.
class WebDriver::Connection {
public:
    Connection(const BrowserKind& kind, const QStringList& arguments, const QString& data_folder);
    ~Connection();

    // One command of the session (path below "/session/{id}"); the answer's "value".
    nlohmann::json command(const char* method, const std::string& path, const nlohmann::json& body = nullptr);
    void quit();
    const BrowserKind& kind() const { return m_kind; }
    QString profile_folder() const { return m_profile_path; }

private:
    nlohmann::json request(const char* method, const std::string& path, const nlohmann::json& body, long timeout_s);
    void start_session(const QStringList& arguments);

    const BrowserKind& m_kind;
    std::mutex m_mutex;
    QTemporaryDir m_profile;
    QString m_profile_path;
    std::unique_ptr<platform::ProcessTree> m_driver;
    std::string m_base; // "http://127.0.0.1:PORT"
    std::string m_session;
    void* m_curl = nullptr;
};

} // namespace tarvo::handoff
