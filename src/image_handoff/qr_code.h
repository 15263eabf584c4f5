#pragma once

#include <QImage>
#include <QString>

namespace tarvo::image_handoff {

inline constexpr int QR_MODULE_PX = 5;
inline constexpr int QR_QUIET_MODULES = 4;

// The QR code of an address as the QR window shows it: the smallest version that holds it,
// error correction level M, 5 px per module, a quiet zone of 4 modules, black on white, RGB.
// OperationError when the text is too long for any QR code.
QImage qr_image(const QString& address);

} // namespace tarvo::image_handoff
