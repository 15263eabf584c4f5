#pragma once

#include "handoff/browser_start.h"

#include <atomic>
#include <functional>
#include <memory>

namespace tarvo::handoff {

class StartCache;
class StartCacheMaker;

// Firefox over WebDriver BiDi: its own remote agent on a loopback port that Firefox chooses and
// writes into the fresh profile. With a `start_cache` folder the fresh profile starts on the
// start-up caches kept there (StartCache); when there are none yet or Firefox does not take them,
// a second headless Firefox on an empty profile makes them meanwhile, and the end of this object
// waits for it.
class BidiBrowser final : public LaunchedBrowser {
public:
    BidiBrowser(const QString& name, const QStringList& arguments,
        const std::function<void(const QString&)>& prepare_profile, const QString& start_cache = {});
    ~BidiBrowser() override;

    // Once Firefox has written its start-up caches (waiting at most `wait`), ends it and keeps
    // them; false when there were none to keep. For a browser that opened no page.
    bool keep_start_cache(const StartCache& cache, std::chrono::milliseconds wait);

    void open(const QString& address) override;
    QString current_url() override;
    QStringList window_handles() override;
    void close_window() override;
    // In one script call for all fields: find, empty, focus, insert and read back.
    std::vector<QString> fill_texts(const std::vector<std::pair<QString, QString>>& fields) override;
    // In one script call for all lists.
    void select_values(const std::vector<std::pair<QString, QString>>& fields) override;

protected:
    nlohmann::json call(const Element* self, const std::string& function, const nlohmann::json& arguments) override;
    std::vector<Element> call_for_elements(
        const Element* self, const std::string& function, const nlohmann::json& arguments) override;
    std::optional<Element> call_for_element(
        const Element* self, const std::string& function, const nlohmann::json& arguments) override;
    void insert_text(const Element& element, const QString& text) override;
    void set_file(const Element& element, const QString& path) override;
    void click_at(double x, double y) override;

private:
    int wait_for_port();
    // A command on the session's tab, with the errors of a replaced page or a closed tab in German.
    nlohmann::json command(const std::string& method, const nlohmann::json& params,
        std::chrono::milliseconds timeout = std::chrono::seconds(60));
    nlohmann::json script(const Element* self, const std::string& function, const nlohmann::json& arguments);
    // One key press per character into the focused field, a line break as the Enter key.
    void press_keys(const QString& text);

    std::string m_context; // the tab's browsing context
    std::atomic<bool> m_tab_gone { false };
    std::unique_ptr<StartCacheMaker> m_cache_maker;
};

} // namespace tarvo::handoff
