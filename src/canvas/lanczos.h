#pragma once

#include <QImage>

namespace tarvo::canvas {

// The Lanczos-3 kernel: sinc(x) * sinc(x / 3) for |x| < 3, else 0.
double lanczos3(double x);

// Resizes with a separable Lanczos-3 filter (widened by the scale factor when shrinking).
// The result is Format_ARGB32_Premultiplied; colour and alpha are filtered premultiplied.
QImage resize_lanczos(const QImage& source, int width, int height);

} // namespace tarvo::canvas
