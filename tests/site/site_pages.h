#pragma once

#include "test_site.h"

#include <string>

namespace tarvo::test::pages {

// Escapes text for HTML content and attribute values.
std::string escape(const std::string& text);

// A whole page: body classes tell logged-in sessions apart, a logged-in page links to the logout.
std::string page(const std::string& title, const std::string& content, bool logged_in);

// The webform of a form's node, with error boxes in front when given.
std::string webform(const std::string& node, const SiteOptions& options, const std::vector<std::string>& errors);

// The confirmation after an accepted submission.
std::string confirmation(const std::string& node, const SiteOptions& options);

// The login form with an optional error box.
std::string login_form(const SiteOptions& options, const std::string& error);

} // namespace tarvo::test::pages
