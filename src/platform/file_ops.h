#pragma once

#include "core/errors.h"

#include <QFile>
#include <QString>

namespace tarvo::platform {

// The system refused access to a file, typically because another program holds it open.
class AccessDenied : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// Renames `from` over `to` in one atomic step that replaces an existing `to`; AccessDenied when
// the system refuses access, PlatformError for other failures.
void rename_replacing(const QString& from, const QString& to);

// True when the path itself (not followed) is a symbolic link or a directory junction.
bool is_link_or_junction(const QString& path);

// Writes Qt's buffer and the system's cache of an open file to the disk; PlatformError on failure.
void flush_to_disk(QFile& file);

} // namespace tarvo::platform
