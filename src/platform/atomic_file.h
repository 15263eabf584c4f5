#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo::platform {

// Writes data to tmp_path, flushes it to the disk and renames it over target in one step.
// On any failure the target keeps its old content, tmp_path is removed and a PlatformError
// with the system's text is raised.
void replace_file_atomically(const QString& target, const QByteArray& data, const QString& tmp_path);

// Creates a folder with all missing parents; PlatformError on failure.
void make_folders(const QString& path);

}  // namespace tarvo::platform
