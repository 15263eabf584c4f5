#pragma once

#include "handoff/browser.h"
#include "test_site.h"
#include "test_support.h"

#include <QString>

#include <memory>
#include <vector>

namespace tarvo::test {

// The browser options that reach `site` from a test for "Chrome" (Debian's Chromium) or "Firefox"
// (firefox-esr): Chromium's test arguments and host mapping, or a Firefox profile that trusts the
// test CA and resolves every host to the site; headless also where the program would show the
// window. Points HOME of this process (and so of the browser it starts) at the site's browser home.
handoff::BrowserOptions browser_options(
    const TestSite& site, bool force_headless = true, const QString& browser = QStringLiteral("Chrome"));

// A headless browser session on `site` as the program starts it.
std::unique_ptr<handoff::Browser> open_browser(const TestSite& site, const QString& browser = QStringLiteral("Chrome"));

// Why the browser's tests cannot run here, or empty.
QString browser_missing(const QString& browser);

// The process ids whose command line names this folder (a browser's profile).
std::vector<int> processes_using(const QString& folder);

// Kills every process of the browser at once, as a crash would; how many there were.
int kill_browser(const handoff::Browser& browser);

} // namespace tarvo::test

// Skips the test when the real browser is not installed; in CI that fails it.
#define TARVO_REQUIRE_BROWSER(name) TARVO_REQUIRE_PRESENT(::tarvo::test::browser_missing(name))
#define TARVO_REQUIRE_CHROMIUM() TARVO_REQUIRE_BROWSER(QStringLiteral("Chrome"))
