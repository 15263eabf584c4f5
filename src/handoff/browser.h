#pragma once

#include "core/errors.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tarvo::handoff {

// A wait of the browser ran out of time.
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

// A reference to an element of the page the browser shows.
struct Element {
    QString reference;
};

class Browser;

// What the maintainers' tool and the tests add to a browser start; the program itself passes none.
struct BrowserOptions {
    QStringList extra_arguments; // browser command-line arguments
    std::function<void(const QString& profile)> prepare_profile; // may add files to the fresh profile
    std::function<void(Browser&)> on_start; // called once the browser runs (tests act as the user)
    QString start_cache; // where Firefox's start-up caches are kept (start_cache_folder); empty: nowhere
};

// A browser the program remote-controls without a driver program: Chrome and Edge over the
// DevTools protocol through a pipe, Firefox over WebDriver BiDi on loopback. Always a fresh
// temporary profile; the browser, every process it started and the profile never outlive this
// object. Every failure is an OperationError with a German message naming the browser; waits end
// with WaitTimeout. Calls may come from several threads; they are served one at a time.
class Browser {
public:
    virtual ~Browser() = default;
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // "Edge", "Chrome" or "Firefox".
    const QString& name() const { return m_name; }
    // The temporary profile folder (gone after quit).
    virtual QString profile_folder() const = 0;

    virtual void set_page_load_timeout(int seconds) = 0;
    // Opens the address and returns once the page has loaded.
    virtual void open(const QString& address) = 0;
    virtual QString current_url() = 0;

    // The first match, failing when there is none; all matches (possibly none).
    Element find(By by, const QString& value);
    std::vector<Element> find_all(By by, const QString& value);
    Element find_in(const Element& parent, By by, const QString& value);
    std::vector<Element> find_all_in(const Element& parent, By by, const QString& value);

    void clear(const Element& element);
    // Types into a field as the keyboard would (a field's maxlength applies); a file input
    // receives the text as the path of the file to upload.
    void type(const Element& element, const QString& text);
    // clear and type in one step (one round trip less).
    void replace_text(const Element& element, const QString& text);
    // Finds the field with the id, empties it and types the text into it as replace_text does;
    // the field's value afterwards.
    QString fill_text(const QString& id, const QString& text);
    // fill_text for each (id, text) in order, up to the first missing field; the values in the same
    // order. A back end may do it all in fewer round trips.
    virtual std::vector<QString> fill_texts(const std::vector<std::pair<QString, QString>>& fields);
    // select_by_value on the field with the id for each (id, value) in order, failing at the first
    // missing field or option as find and select_by_value do. A back end may do it all in one round
    // trip.
    virtual void select_values(const std::vector<std::pair<QString, QString>>& fields);
    // A click with the mouse in the middle of the element, scrolled into view first.
    void click(const Element& element);
    QString value(const Element& element); // the current value of a field
    QString attribute(const Element& element, const QString& name); // as written; empty when absent
    QString property(const Element& element, const QString& name); // as the page sees it (an absolute href)
    QString text(const Element& element); // the visible text
    bool displayed(const Element& element);
    void select_by_text(const Element& select, const QString& text);
    void select_by_value(const Element& select, const QString& value);

    virtual QStringList window_handles() = 0;
    virtual void close_window() = 0; // closes the current window as a user would
    // Ends the browser and every process it started and removes the profile; failures are ignored.
    virtual void quit() = 0;

    // Calls `condition` until it gives a value, about every 50 ms; a failure inside it ends the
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
                // the page replaced the element meanwhile: the condition looks again
            }
            if (std::chrono::steady_clock::now() >= until)
                throw WaitTimeout(timeout_message);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

protected:
    explicit Browser(QString name)
        : m_name(std::move(name))
    {
    }

    // The failure for an element the page does not have.
    [[noreturn]] void missing_element(By by, const QString& value) const;
    // A page function of (id, text, id, text, …) that does what fill_texts does with the back end's
    // `insert` function (called with the focused field as `this` and the text; true when the field
    // took it): for each field in order field, inserted and value, ending with null, false, null
    // at a missing field.
    static std::string fill_function(const char* insert);
    // select_values in one script call, for a back end whose round trips are dear.
    void select_values_at_once(const std::vector<std::pair<QString, QString>>& fields);

    // Runs a script function in the page, with `self` as `this` (or none) and `arguments` (plain
    // JSON values); the result as a plain JSON value.
    virtual nlohmann::json call(const Element* self, const std::string& function, const nlohmann::json& arguments) = 0;
    // The same for a function that returns an array of elements.
    virtual std::vector<Element> call_for_elements(
        const Element* self, const std::string& function, const nlohmann::json& arguments)
        = 0;
    // The same for a function that returns one element or null.
    virtual std::optional<Element> call_for_element(
        const Element* self, const std::string& function, const nlohmann::json& arguments)
        = 0;
    // Inserts text at the focused field's caret as the keyboard would.
    virtual void insert_text(const Element& element, const QString& text) = 0;
    virtual void set_file(const Element& element, const QString& path) = 0;
    // A left click at a point of the page's viewport (CSS pixels).
    virtual void click_at(double x, double y) = 0;

private:
    QString m_name;
};

// The browser argument that hides the window ("--headless=new", or "-headless" for Firefox);
// an unknown browser fails with its InputError.
QString headless_argument(const QString& browser);

// Starts "Edge", "Chrome" or "Firefox" with the arguments (and the options' extra arguments) on a
// fresh profile, showing about:blank.
std::unique_ptr<Browser> start_browser(
    const QString& browser, const QStringList& arguments, const BrowserOptions& options = {});

} // namespace tarvo::handoff
