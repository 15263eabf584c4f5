#include "browser_fixture.h"

#include "handoff/site_login.h"

#include <QFile>

namespace tarvo::test {

handoff::BrowserOptions browser_options(const TestSite& site, bool force_headless)
{
    qputenv("HOME", QFile::encodeName(site.browser_home()));
    handoff::BrowserOptions options;
    options.extra_arguments = chromium_test_arguments(force_headless) + site.browser_arguments();
    return options;
}

std::unique_ptr<handoff::WebDriver> open_browser(const TestSite& site, const QString& data_folder)
{
    return handoff::create_driver(QStringLiteral("Chrome"), true, browser_options(site, false), data_folder);
}

} // namespace tarvo::test
