#pragma once

#include "browser_fixture.h"

#include "handoff/transfer.h"
#include "main/app.h"

#include <QString>

namespace tarvo::test {

// The main window's send button hands off to the test website, keeping uploads in `data_folder`.
inline void send_to_test_site(app::App& window, const TestSite& site, const QString& data_folder)
{
    const handoff::BrowserOptions options = browser_options(site);
    window.set_transfer([options, data_folder](const reports::MatchRecord& record, const store::Settings& copy,
                            const handoff::Notify& notify, const handoff::Notify& on_image) {
        return handoff::transfer(record, copy, notify, on_image, options, data_folder);
    });
}

} // namespace tarvo::test
