#pragma once

#include "core/json_form.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

namespace tarvo::e2e {

// What the process-wide setup made: empty skip reason when the namespace, the display and the
// site are ready.
struct World {
    QString skip_reason;
    QString site_folder; // served below /sites/default/files/tool/
    QString display;
    QString screenshots; // where the test leaves its screenshots
    int served_signatures = 0; // requests for "update.json.sig" so far
};
World& world();

// The two installations made by the fixture.
QString old_installation();
QString new_installation();

// Copies a folder with its files' permissions.
void copy_tree(const QString& from, const QString& to);

// Packs an installation folder as "release.zip" and signs a manifest for it with the development
// key; all three go onto the site, replacing what was there.
void publish(const QString& install_folder, const QString& version);

// Waits until `done` holds, at most `limit`; false on time-out.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit);

// xdotool: the id of the first window whose title matches, waiting for it; empty on time-out.
QString find_window(const QString& title_pattern, int seconds = 60);
bool window_exists(const QString& title_pattern);
// Gives the window the keyboard focus and types the keys ("Return", "space", "shift+Tab").
void press(const QString& window, const QStringList& keys);
// The whole screen into the screenshot folder.
void screenshot(const QString& name);

// The work folder below the data folder's "Updates" (the only one), or empty.
QString work_folder(const QString& data_folder);

Json read_json_file(const QString& path);

} // namespace tarvo::e2e
