#pragma once

#include "core/errors.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>

// Files as the program writes them, over the platform's services: each failure becomes a
// PlatformError with the program's German message and the system's text.
namespace tarvo::files {

// The system refused access to a file, typically because another program holds it open.
class AccessDenied : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// The path as the platform services take it (UTF-16 on Windows, UTF-8 on Linux), and back.
std::filesystem::path native_path(const QString& path);
QString from_native_path(const std::filesystem::path& path);

// Writes data to tmp_path, flushes it to the disk and renames it over target in one step.
// On any failure the target keeps its old content and tmp_path is removed.
void replace_file_atomically(const QString& target, const QByteArray& data, const QString& tmp_path);

// Creates a folder with all missing parents.
void make_folders(const QString& path);

// Renames `from` over `to` in one atomic step that replaces an existing `to`; AccessDenied when
// the system refuses access.
void rename_replacing(const QString& from, const QString& to);

// True when the path itself (not followed) is a symbolic link or a directory junction.
bool is_link_or_junction(const QString& path);

// Writes Qt's buffer and the system's cache of an open file to the disk.
void flush_to_disk(QFile& file);

} // namespace tarvo::files
