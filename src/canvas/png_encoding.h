#pragma once

#include <QByteArray>
#include <QImage>

namespace tarvo::canvas {

// PNG bytes of an image (the export pages and the upload picture): RGB when no pixel is transparent,
// filtered or not as a trial on a sample of rows decides, and deflated with a long match search, which
// comes within a few percent of `optipng -o7`. PlatformError if encoding fails.
QByteArray png_bytes(const QImage& image);

} // namespace tarvo::canvas
