#pragma once

#include "handoff/browser_start.h"

#include <atomic>
#include <functional>
#include <memory>
#include <set>

namespace tarvo::handoff {

// Chrome or Edge over the DevTools protocol through the browser's control pipe; no debugging port
// is opened, so no other local program can take the browser over.
class CdpBrowser final : public LaunchedBrowser {
public:
    CdpBrowser(
        const QString& name, const QStringList& arguments, const std::function<void(const QString&)>& prepare_profile);
    ~CdpBrowser() override;

    void open(const QString& address) override;
    QString current_url() override;
    QStringList window_handles() override;
    void close_window() override;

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
    void attach_to_page();
    nlohmann::json run_script(
        const Element* self, const std::string& function, const nlohmann::json& arguments, bool by_value);
    nlohmann::json remote_result(const Element* self, const std::string& function, const nlohmann::json& arguments);
    // A command to the page's session, with the errors of a replaced page or a closed window in German.
    nlohmann::json page(const std::string& method, const nlohmann::json& params);
    void on_event(const std::string& method, const nlohmann::json& params, const std::string& session);

    std::string m_target; // the page's target id
    std::string m_session; // its flat session
    std::string m_frame; // its main frame
    std::atomic<bool> m_page_gone { false };
    std::set<std::string> m_loaded; // loader ids whose load event came
};

} // namespace tarvo::handoff
