#pragma once

#include "http/http.h"
#include "update_core/download.h"
#include "update_core/manifest.h"

#include <QString>

#include <functional>

namespace tarvo::update {

// Where the running program lives and where its user's data is.
struct UpdatePlace {
    QString installation; // the folder of the running program file
    QString data_folder;
    http::HttpOptions http; // default: the real network with the system's certificates
};

// The place of this program: its own folder and the user's data folder.
UpdatePlace this_program();

// True when the program runs from an installation folder (its file list beside it), not from a
// build folder.
bool is_packaged_run(const QString& installation);

using ProgressText = std::function<void(const QString& text)>;

// Downloads and verifies the release, extracts it once as a trial and prepares a fresh work folder
// with the verified helper copy and the job file; returns the job file's path. Touches nothing of
// the installation.
QString prepare_update(const Release& release, const UpdatePlace& place, qint64 pid, const ProgressText& progress = {});

// Starts the helper copy of the work folder with the job; PlatformError with the system's text.
void start_helper(const QString& job_path);

} // namespace tarvo::update
