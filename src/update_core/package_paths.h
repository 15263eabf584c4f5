#pragma once

#include <QString>

namespace tarvo::update {

// A "/"-separated relative path in normal form that is safe on every file system; InputError otherwise.
QString safe_relative(const QString& path);

// A safe path that an installation may hold (below "_internal" or one of the top-level names).
QString managed_path(const QString& path);

} // namespace tarvo::update
