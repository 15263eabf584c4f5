#pragma once

#include "http/http.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>
#include <cstddef>

namespace tarvo::image_handoff {

// The bounds of a preview download: the whole request, the body, the picture and what reaches the window.
inline constexpr std::chrono::milliseconds PREVIEW_TIMEOUT { 15'000 };
inline constexpr std::size_t MAX_PREVIEW_BYTES = 5'000'000;
inline constexpr qint64 MAX_PREVIEW_PIXELS = 20'000'000;
inline constexpr QSize PREVIEW_BOX { 420, 590 };

// The message the window shows for any preview that cannot be fetched or read.
QString preview_failure_message();

// Fetches the picture at a checked address by HTTP(S) GET and returns it shrunk to PREVIEW_BOX.
// Every redirect target must pass checked_url before it is requested; more than
// MAX_PREVIEW_BYTES of body, more than MAX_PREVIEW_PIXELS in the picture's header, an error
// status, a network failure or the time-out raise one of the program's errors. `options` may add
// trust in a test CA and steer the connection; verification always stays on.
QImage fetch_preview(
    const QString& address, const http::HttpOptions& options = {}, std::chrono::milliseconds timeout = PREVIEW_TIMEOUT);

// Decodes picture bytes whose header names at most MAX_PREVIEW_PIXELS, shrinks them to fit
// PREVIEW_BOX (never enlarging, keeping proportions) and converts them to RGB.
QImage preview_image(const QByteArray& bytes);

} // namespace tarvo::image_handoff
