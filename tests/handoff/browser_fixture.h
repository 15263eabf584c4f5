#pragma once

#include "handoff/webdriver.h"
#include "test_site.h"

#include <QString>

#include <memory>

namespace tarvo::test {

// The browser options that reach `site` from a test: Chromium's test arguments and the host
// mapping, "--headless=new" also where the program would show the window. Points HOME of this
// process (and so of the driver and browser it starts) at the site's browser home with the test CA.
handoff::BrowserOptions browser_options(const TestSite& site, bool force_headless = true);

// A headless Chrome session on `site` as the program starts it.
std::unique_ptr<handoff::WebDriver> open_browser(const TestSite& site, const QString& data_folder);

} // namespace tarvo::test

// Skips the test when the real browser is not installed.
#define TARVO_REQUIRE_CHROMIUM()                                                                                       \
    do {                                                                                                               \
        if (const QString missing = ::tarvo::test::chromium_missing(); !missing.isEmpty())                             \
            GTEST_SKIP() << missing.toStdString();                                                                     \
    } while (false)
