#pragma once

#include <QString>

#include <zip.h>

namespace tarvo::update {

// libzip's failures as the program's errors with one German sentence each; libzip's English text
// never reaches the user, only the system's text where the file system failed.

// The package could not be opened as an archive.
[[noreturn]] void raise_open_error(const zip_error_t* error);

// The data of the entry at `path` could not be read.
[[noreturn]] void raise_entry_error(const zip_error_t* error, const QString& path);

// The system's text of a failure of the file system, else empty.
QString archive_system_text(const zip_error_t* error);

} // namespace tarvo::update
