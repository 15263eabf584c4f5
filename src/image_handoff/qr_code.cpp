#include "image_handoff/qr_code.h"

#include "core/errors.h"

#include <qrencode.h>

#include <memory>

namespace tarvo::image_handoff {

QImage qr_image(const QString& address)
{
    const QByteArray text = address.toUtf8();
    // version 0: the library picks the smallest version that holds the text
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
    if (!code)
        throw OperationError(QStringLiteral("Für diese Adresse kann kein QR-Code erzeugt werden."));
    const int modules = code->width + 2 * QR_QUIET_MODULES;
    QImage image(modules * QR_MODULE_PX, modules * QR_MODULE_PX, QImage::Format_RGB888);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // bit 0 of each byte is the module's colour: 1 is dark
            if (!(code->data[y * code->width + x] & 1))
                continue;
            const int left = (x + QR_QUIET_MODULES) * QR_MODULE_PX;
            const int top = (y + QR_QUIET_MODULES) * QR_MODULE_PX;
            for (int dy = 0; dy < QR_MODULE_PX; ++dy) {
                uchar* line = image.scanLine(top + dy) + left * 3;
                std::fill(line, line + QR_MODULE_PX * 3, uchar(0));
            }
        }
    }
    return image;
}

} // namespace tarvo::image_handoff
