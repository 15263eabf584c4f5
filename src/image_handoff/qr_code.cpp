#include "image_handoff/qr_code.h"

#include "core/errors.h"
#include "core/system_text.h"
#include "platform/shared_library.h"
#include "platform/system_error.h"

#include <qrencode.h>

#include <memory>

namespace tarvo::image_handoff {

namespace {

#ifdef _WIN32
const char* const QRENCODE_LIBRARY = "libqrencode.dll";
#else
const char* const QRENCODE_LIBRARY = "libqrencode.so.4";
#endif

// libqrencode's two functions; the library loads with the first QR code, so that a program's start
// does not load it
struct QrEncode {
    decltype(&::QRcode_encodeString) encode_string = nullptr;
    decltype(&::QRcode_free) free = nullptr;
};

// PlatformError with the system's text when the library or a function is missing (the next QR code
// tries again)
const QrEncode& qrencode()
{
    static const QrEncode loaded = [] {
        try {
            const platform::SharedLibrary library(QRENCODE_LIBRARY);
            QrEncode functions;
            library.resolve(functions.encode_string, "QRcode_encodeString");
            library.resolve(functions.free, "QRcode_free");
            return functions;
        } catch (const platform::SystemError& e) {
            throw PlatformError(
                QStringLiteral("Der QR-Code kann nicht erzeugt werden: die Bibliothek libqrencode fehlt. "
                               "Bitte TARVO-Spielbericht neu installieren."),
                system_text(e));
        }
    }();
    return loaded;
}

struct QrFree {
    void operator()(QRcode* code) const { qrencode().free(code); }
};

} // namespace

QImage qr_image(const QString& address)
{
    const QByteArray text = address.toUtf8();
    // version 0: the library picks the smallest version that holds the text
    const std::unique_ptr<QRcode, QrFree> code(
        qrencode().encode_string(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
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
