#pragma once

#include "core/data_folder.h"
#include "core/errors.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace tarvo::handoff {

// A wait of the WebDriver client ran out of time.
class WaitTimeout : public OperationError {
public:
    using OperationError::OperationError;
};

// An element found before was replaced by the page's own script in the meantime.
class StaleElement : public OperationError {
public:
    using OperationError::OperationError;
};

// How an element is looked up.
enum class By { id, name, css, xpath, tag };

// A reference to an element of the page the session shows.
struct Element {
    QString reference;
};

class WebDriver;

// What the maintainers' tool and the tests add to a browser start; the program itself passes none.
struct BrowserOptions {
    QStringList extra_arguments; // browser command-line arguments
    std::function<void(WebDriver&)> on_start; // called once the session runs (tests act as the user)
};

// Our own small W3C WebDriver client: starts the browser's driver (msedgedriver, chromedriver or
// geckodriver; looked up next to the program, in the "drivers" folder of the data folder, then on
// the PATH), opens a session with a fresh temporary profile and speaks the protocol over HTTP on
// loopback. The driver, the browser and the profile never outlive this object. Every failure is an
// OperationError with a German message naming the browser; waits end with WaitTimeout.
// Calls may come from several threads; they are served one at a time.
class WebDriver {
public:
    // browser: "Edge", "Chrome" or "Firefox".
    WebDriver(const QString& browser, const QStringList& arguments, const QString& data_folder = DATA());
    ~WebDriver();
    WebDriver(const WebDriver&) = delete;
    WebDriver& operator=(const WebDriver&) = delete;

    const QString& browser() const { return m_browser; }
    // The session's temporary profile folder (gone after quit).
    QString profile_folder() const;

    void set_page_load_timeout(int seconds);
    void open(const QString& address);
    QString current_url();

    // The first match, failing when there is none; all matches (possibly none).
    Element find(By by, const QString& value);
    std::vector<Element> find_all(By by, const QString& value);
    Element find_in(const Element& parent, By by, const QString& value);
    std::vector<Element> find_all_in(const Element& parent, By by, const QString& value);

    void clear(const Element& element);
    void type(const Element& element, const QString& text); // also a file path for a file input
    void click(const Element& element);
    QString value(const Element& element); // the current value of a field
    QString attribute(const Element& element, const QString& name); // as written; empty when absent
    QString property(const Element& element, const QString& name); // as the page sees it (an absolute href)
    QString text(const Element& element); // the visible text
    bool displayed(const Element& element);
    void select_by_text(const Element& select, const QString& text);
    void select_by_value(const Element& select, const QString& value);

    QStringList window_handles();
    void close_window(); // closes the current window as a user would
    // Ends the session, the browser and the driver and removes the profile; failures are ignored.
    void quit();

    // Calls `condition` until it gives a value, about every 100 ms; a failure inside it ends the
    // wait with that failure, except an element the page replaced meanwhile (the condition then
    // looks again); after `seconds` WaitTimeout with `timeout_message`.
    template <typename T>
    T wait_until(double seconds, const std::function<std::optional<T>()>& condition, const QString& timeout_message)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            try {
                if (std::optional<T> result = condition())
                    return *result;
            } catch (const StaleElement&) {
            }
            if (std::chrono::steady_clock::now() >= until)
                throw WaitTimeout(timeout_message);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    class Connection;

private:
    QString m_browser;
    std::unique_ptr<Connection> m_connection;
};

// The browser argument that hides the window ("--headless=new", or "-headless" for Firefox).
QString headless_argument(const QString& browser);

// Where the driver program of the browser is looked for, in order; the first that exists is used.
QStringList driver_candidates(const QString& browser, const QString& data_folder = DATA());

} // namespace tarvo::handoff
