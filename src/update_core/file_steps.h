#pragma once

#include "core/json_form.h"

#include <QString>

class QFile;

namespace tarvo::update {

// InputError when the path or a folder above it (the path as written, not resolved) is a
// symbolic link or a directory junction.
void reject_links(const QString& path);

// Writes value as the program's JSON form to a sibling ".tmp" file and renames it over path.
void atomic_json(const QString& path, const Json& value);

// Atomic rename over destination; a refused access is retried 30 times, 0.1 s apart.
void replace_file(const QString& source, const QString& destination);

enum class CopyInto { new_file, existing_file };

// Copies a file with its file times and execute right into destination (created, or an existing
// file emptied first), synced to disk.
void copy_with_times(const QString& source, const QString& destination, CopyInto into = CopyInto::new_file);

// PlatformError with `what` ("… „%1“ …", filled with the file's path) and the file's error text.
[[noreturn]] void file_failure(const QFile& file, const QString& what);

// Creates an empty file with a fresh name beginning with prefix in folder; returns its path.
QString create_temporary_file(const QString& folder, const QString& prefix);

} // namespace tarvo::update
