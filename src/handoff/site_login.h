#pragma once

#include "handoff/browser.h"

#include <QString>

#include <memory>

namespace tarvo::handoff {

// SITE_URL + "/?q=user/login".
QString login_url();

// Whether the address is https on exactly SITE_HOST or "www." + SITE_HOST, without port or user.
bool trusted(const QString& address);

// Whether the browser shows a logged-in page of the website.
bool logged_in(Browser& driver);

// Returns when the session is logged in; LoginError otherwise (never a fallback to guest).
void require_session(Browser& driver);

// Logs the session in on the website's own login form, or fails with LoginError.
void login(Browser& driver, const QString& username, const QString& password);

// A browser session of "Edge", "Chrome" or "Firefox", headless unless asked otherwise, with a
// page-load time-out of 45 s.
std::unique_ptr<Browser> create_driver(
    const QString& browser, bool headless = true, const BrowserOptions& options = {});

// A complete test login in a fresh headless session that only opens the first form's page;
// returns the success text or fails with LoginError. Nothing is submitted.
QString test_login(
    const QString& browser, const QString& username, const QString& password, const BrowserOptions& options = {});

} // namespace tarvo::handoff
