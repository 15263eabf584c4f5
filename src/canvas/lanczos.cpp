// Hand-written: Qt's smooth scaling is bilinear and no packaged library resizes QImages with Lanczos.
#include "canvas/lanczos.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tarvo::canvas {

namespace {

double sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

// Normalised weights of every output position along one axis.
struct Taps {
    std::vector<int> first; // first source index per output index
    std::vector<int> count; // number of taps per output index
    std::vector<float> weights; // count[i] weights per output index, at i * stride
    int stride = 0;
};

Taps taps(int in_size, int out_size)
{
    const double scale = double(in_size) / out_size;
    const double filter_scale = std::max(scale, 1.0);
    const double support = 3.0 * filter_scale;
    Taps t;
    t.stride = int(std::ceil(support)) * 2 + 1;
    t.first.resize(size_t(out_size));
    t.count.resize(size_t(out_size));
    t.weights.assign(size_t(out_size) * size_t(t.stride), 0.0f);
    std::vector<double> w(size_t(t.stride));
    for (int i = 0; i < out_size; ++i) {
        const double center = (i + 0.5) * scale;
        const int lo = std::max(int(center - support + 0.5), 0);
        const int hi = std::min(int(center + support + 0.5), in_size);
        const int n = std::min(hi - lo, t.stride);
        double total = 0;
        for (int k = 0; k < n; ++k) {
            w[size_t(k)] = lanczos3((k + lo - center + 0.5) / filter_scale);
            total += w[size_t(k)];
        }
        for (int k = 0; k < n; ++k)
            t.weights[size_t(i) * size_t(t.stride) + size_t(k)] = float(total != 0 ? w[size_t(k)] / total : 0);
        t.first[size_t(i)] = lo;
        t.count[size_t(i)] = n;
    }
    return t;
}

inline uchar clip8(float v)
{
    return uchar(std::clamp(int(std::lround(v)), 0, 255));
}

// Filters rows (horizontal) of premultiplied ARGB pixels.
QImage pass_horizontal(const QImage& src, int out_w)
{
    const Taps t = taps(src.width(), out_w);
    QImage dst(out_w, src.height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < src.height(); ++y) {
        const uchar* in = src.constScanLine(y);
        uchar* out = dst.scanLine(y);
        for (int x = 0; x < out_w; ++x) {
            float acc[4] = { 0, 0, 0, 0 };
            const float* w = &t.weights[size_t(x) * size_t(t.stride)];
            const uchar* p = in + size_t(t.first[size_t(x)]) * 4;
            for (int k = 0; k < t.count[size_t(x)]; ++k, p += 4)
                for (int c = 0; c < 4; ++c)
                    acc[c] += w[k] * p[c];
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = clip8(acc[c]);
        }
    }
    return dst;
}

// Filters columns (vertical) of premultiplied ARGB pixels.
QImage pass_vertical(const QImage& src, int out_h)
{
    const Taps t = taps(src.height(), out_h);
    const int width = src.width();
    QImage dst(width, out_h, QImage::Format_ARGB32_Premultiplied);
    std::vector<float> acc(size_t(width) * 4);
    for (int y = 0; y < out_h; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const float* w = &t.weights[size_t(y) * size_t(t.stride)];
        for (int k = 0; k < t.count[size_t(y)]; ++k) {
            const uchar* in = src.constScanLine(t.first[size_t(y)] + k);
            const float wk = w[k];
            for (int i = 0; i < width * 4; ++i)
                acc[size_t(i)] += wk * in[i];
        }
        uchar* out = dst.scanLine(y);
        for (int i = 0; i < width * 4; ++i)
            out[i] = clip8(acc[size_t(i)]);
    }
    return dst;
}

// Ringing may push a colour above its alpha, which premultiplied pixels cannot hold.
void clamp_to_alpha(QImage& img)
{
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            line[x] = qRgba(std::min(qRed(p), a), std::min(qGreen(p), a), std::min(qBlue(p), a), a);
        }
    }
}

} // namespace

double lanczos3(double x)
{
    if (x <= -3.0 || x >= 3.0)
        return 0.0;
    return sinc(x) * sinc(x / 3.0);
}

QImage resize_lanczos(const QImage& source, int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    QImage img = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return img;
    if (img.width() != width)
        img = pass_horizontal(img, width);
    if (img.height() != height)
        img = pass_vertical(img, height);
    clamp_to_alpha(img);
    return img;
}

} // namespace tarvo::canvas
