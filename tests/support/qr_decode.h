#pragma once

#include <QImage>
#include <QStringList>

namespace tarvo::test {

// Every QR code that zbar finds in the image, as a phone's scanner reads it (UTF-8 text).
QStringList decode_qr(const QImage& image);

} // namespace tarvo::test
