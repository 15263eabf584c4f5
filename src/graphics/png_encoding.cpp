#include "graphics/png_encoding.h"

#include "core/errors.h"

#include <QBuffer>
#include <QImageWriter>

namespace tarvo::graphics {

QByteArray png_bytes(const QImage& image, bool optimised)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (optimised)
        writer.setQuality(0);  // Qt maps PNG quality 0 to the strongest zlib level
    if (!writer.write(image))
        throw PlatformError(QStringLiteral("Das Bild kann nicht als PNG gespeichert werden."), writer.errorString());
    return bytes;
}

}  // namespace tarvo::graphics
