#pragma once

#include "core/data_folder.h"
#include "core/json_form.h"
#include "handoff/browser.h"
#include "reports/match_record.h"
#include "store/settings.h"

#include <QString>

#include <functional>

namespace tarvo::handoff {

using Notify = std::function<void(const QString& text)>;

// How the final status text of a rejection begins; the website's own text follows.
inline const QString REJECTED_TEXT = QStringLiteral("Website hat die Meldung abgelehnt: ");

// Hands a submission copy over to the website's match-report webform in a real browser: fills
// every field, uploads the 9:16 picture, then waits for the user to submit in the visible browser
// (manual mode) or submits itself and waits for the answer (automatic mode). Every stage goes into
// the transfer history; after the submit click nothing is ever repeated, a doubt is an unclear
// status. Returns the final status text or raises the error whose message the user sees.
// Firefox's start-up caches are kept in the data folder (start_cache_folder) unless `options` name
// another folder. `options` and `data_folder` are for the maintainers' tool and tests; the program
// passes neither.
QString transfer(const reports::MatchRecord& record, const store::Settings& settings, const Notify& notify,
    const Notify& on_image = {}, const BrowserOptions& options = {}, const QString& data_folder = DATA());

} // namespace tarvo::handoff
