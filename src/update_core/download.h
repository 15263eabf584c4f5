#pragma once

#include "core/json_form.h"
#include "http/http.h"

#include <QString>

#include <functional>

namespace tarvo::update {

// Lowercase hexadecimal SHA-256 of a file, read in 1 MiB blocks; PlatformError when unreadable.
QString sha256(const QString& path);

using PercentProgress = std::function<void(int percent)>;

// Streams the manifest's package into a new file at destination and checks its size and digest.
// On any failure the file this call created is removed and the error passed on.
void download_release(const Json& manifest, const QString& destination, const PercentProgress& progress = {},
    const http::HttpOptions& options = {});

} // namespace tarvo::update
