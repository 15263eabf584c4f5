#pragma once

#include <QByteArray>
#include <QImage>

namespace tarvo::canvas {

// PNG bytes of an image. `optimised` trades a little time for a smaller file (the upload picture);
// otherwise the encoder's default settings apply (the export). PlatformError if encoding fails.
QByteArray png_bytes(const QImage& image, bool optimised = false);

} // namespace tarvo::canvas
