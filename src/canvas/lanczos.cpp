// Hand-written: Qt's smooth scaling is bilinear and no packaged library resizes QImages with Lanczos.
#include "canvas/lanczos.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvo::canvas {

namespace {

double sinc(double x)
{
    if (x == 0.0)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

// Weights are fixed point in 16 bits, with as many fraction bits as the largest weight of the axis leaves
// (14 for a weight a little over 1, more when shrinking), so that a pair of them multiplies with a pair
// of 8-bit samples in one SSE2 step, as Pillow-SIMD does.
constexpr int MAX_BITS = 15;

// Normalised weights of every output position along one axis, computed once per pass.
struct Taps {
    std::vector<int> first; // first source index per output index
    std::vector<int> count; // number of taps per output index
    std::vector<int16_t> weights; // count[i] weights per output index, at i * stride (even: pairs)
    int stride = 0;
    int bits = MAX_BITS; // fraction bits of the weights
    int half() const { return 1 << (bits - 1); }
};

Taps taps(int in_size, int out_size)
{
    const double scale = double(in_size) / out_size;
    const double filter_scale = std::max(scale, 1.0);
    const double support = 3.0 * filter_scale;
    Taps t;
    t.stride = (int(std::ceil(support)) * 2 + 2) & ~1;
    t.first.resize(size_t(out_size));
    t.count.resize(size_t(out_size));
    t.weights.assign(size_t(out_size) * size_t(t.stride), 0);
    std::vector<double> all(size_t(out_size) * size_t(t.stride), 0.0);
    double largest_weight = 0;
    for (int i = 0; i < out_size; ++i) {
        const double center = (i + 0.5) * scale;
        const int lo = std::max(int(center - support + 0.5), 0);
        const int hi = std::min(int(center + support + 0.5), in_size);
        const int n = std::min(hi - lo, t.stride);
        double* w = &all[size_t(i) * size_t(t.stride)];
        double total = 0;
        for (int k = 0; k < n; ++k) {
            w[k] = lanczos3((k + lo - center + 0.5) / filter_scale);
            total += w[k];
        }
        for (int k = 0; k < n; ++k) {
            w[k] = total != 0 ? w[k] / total : 0;
            largest_weight = std::max(largest_weight, std::abs(w[k]));
        }
        t.first[size_t(i)] = lo;
        t.count[size_t(i)] = n;
    }
    // the weights of one output leave room for the largest, and the rounding still adds them up to one,
    // so that a flat colour stays exactly that colour
    while (t.bits > 8 && largest_weight * (1 << t.bits) > 32000)
        --t.bits;
    const int one = 1 << t.bits;
    for (int i = 0; i < out_size; ++i) {
        const double* w = &all[size_t(i) * size_t(t.stride)];
        int16_t* out = &t.weights[size_t(i) * size_t(t.stride)];
        int sum = 0;
        int largest = 0;
        for (int k = 0; k < t.count[size_t(i)]; ++k) {
            out[k] = int16_t(std::lround(w[k] * one));
            sum += out[k];
            if (out[k] > out[largest])
                largest = k;
        }
        if (sum != 0)
            out[largest] = int16_t(out[largest] + one - sum);
    }
    return t;
}

#if defined(__SSE2__)

// Two weights as the pairs _mm_madd_epi16 takes.
inline __m128i weight_pair(const int16_t* w)
{
    int pair; // w[0] in the low half, w[1] in the high one
    std::memcpy(&pair, w, sizeof pair);
    return _mm_set1_epi32(pair);
}

// Four 32-bit sums back to four bytes, clamped to 0..255.
inline int to_bytes(__m128i sums, __m128i bits)
{
    const __m128i v = _mm_sra_epi32(sums, bits);
    return _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(v, v), v));
}

// Filters rows (horizontal) of premultiplied ARGB pixels.
QImage pass_horizontal(const QImage& src, int out_w)
{
    const Taps t = taps(src.width(), out_w);
    QImage dst(out_w, src.height(), QImage::Format_ARGB32_Premultiplied);
    const __m128i zero = _mm_setzero_si128();
    const __m128i bits = _mm_cvtsi32_si128(t.bits);
    for (int y = 0; y < src.height(); ++y) {
        const uchar* in = src.constScanLine(y);
        int* out = reinterpret_cast<int*>(dst.scanLine(y));
        for (int x = 0; x < out_w; ++x) {
            const int16_t* w = &t.weights[size_t(x) * size_t(t.stride)];
            const uchar* p = in + size_t(t.first[size_t(x)]) * 4;
            const int n = t.count[size_t(x)];
            __m128i sums = _mm_set1_epi32(t.half());
            int k = 0;
            for (; k + 3 < n; k += 4) {
                // four pixels in one load: the first two as above, then the other two
                const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k * 4));
                const __m128i lo = _mm_unpacklo_epi8(four, zero), hi = _mm_unpackhi_epi8(four, zero);
                sums = _mm_add_epi32(
                    sums, _mm_madd_epi16(_mm_unpacklo_epi16(lo, _mm_srli_si128(lo, 8)), weight_pair(w + k)));
                sums = _mm_add_epi32(
                    sums, _mm_madd_epi16(_mm_unpacklo_epi16(hi, _mm_srli_si128(hi, 8)), weight_pair(w + k + 2)));
            }
            for (; k + 1 < n; k += 2) {
                // two pixels as 16-bit channels, then each channel of the first beside that of the second
                const __m128i two
                    = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + k * 4)), zero);
                const __m128i pairs = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
                sums = _mm_add_epi32(sums, _mm_madd_epi16(pairs, weight_pair(w + k)));
            }
            if (k < n) {
                int last;
                std::memcpy(&last, p + k * 4, 4);
                const __m128i one = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(last), zero), zero);
                sums = _mm_add_epi32(sums, _mm_madd_epi16(one, _mm_set1_epi32(int(uint16_t(w[k])))));
            }
            out[x] = to_bytes(sums, bits);
        }
    }
    return dst;
}

// Filters columns (vertical) of premultiplied ARGB pixels, sixteen bytes of a row at a time.
QImage pass_vertical(const QImage& src, int out_h)
{
    const Taps t = taps(src.height(), out_h);
    const int bytes = src.width() * 4;
    QImage dst(src.width(), out_h, QImage::Format_ARGB32_Premultiplied);
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(t.half());
    const __m128i bits = _mm_cvtsi32_si128(t.bits);
    // per output row, once: its weights as pairs and its source rows by address; an odd last row of
    // a pair is a row of zeros (its weight is 0 too)
    struct alignas(16) Pair {
        __m128i weights;
    };
    std::vector<Pair> pairs(size_t(t.stride / 2));
    std::vector<const uchar*> from(size_t(t.stride));
    const std::vector<uchar> zeros(size_t(bytes) + 16, 0);
    // rows narrower than sixteen bytes, and the rest of a row, go through a padded copy
    std::vector<uchar> pad(size_t(t.stride) * 16, 0);
    std::vector<const uchar*> from_pad(size_t(t.stride));
    const uchar* const rows = src.constBits();
    const qsizetype row_bytes = src.bytesPerLine();
    for (int y = 0; y < out_h; ++y) {
        const int16_t* w = &t.weights[size_t(y) * size_t(t.stride)];
        const int n = t.count[size_t(y)];
        const int m = (n + 1) / 2;
        for (int j = 0; j < m; ++j)
            pairs[size_t(j)].weights = weight_pair(w + 2 * j);
        const uchar* const top = rows + qsizetype(t.first[size_t(y)]) * row_bytes;
        for (int k = 0; k < 2 * m; ++k)
            from[size_t(k)] = k < n ? top + qsizetype(k) * row_bytes : zeros.data();
        uchar* out = dst.scanLine(y);
        const auto filter = [&](const uchar* const* source, int i, uchar* to, int length) {
            __m128i s0 = half, s1 = half, s2 = half, s3 = half;
            for (int j = 0; j < m; ++j) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source[2 * j] + i));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source[2 * j + 1] + i));
                const __m128i wk = pairs[size_t(j)].weights;
                const __m128i lo = _mm_unpacklo_epi8(a, zero), hi = _mm_unpackhi_epi8(a, zero);
                const __m128i blo = _mm_unpacklo_epi8(b, zero), bhi = _mm_unpackhi_epi8(b, zero);
                s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi16(lo, blo), wk));
                s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi16(lo, blo), wk));
                s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi16(hi, bhi), wk));
                s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi16(hi, bhi), wk));
            }
            const auto shift = [&](__m128i v) { return _mm_sra_epi32(v, bits); };
            const __m128i packed
                = _mm_packus_epi16(_mm_packs_epi32(shift(s0), shift(s1)), _mm_packs_epi32(shift(s2), shift(s3)));
            if (length == 16) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to), packed);
                return;
            }
            alignas(16) uchar block[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(block), packed);
            std::memcpy(to, block, size_t(length));
        };
        int i = 0;
        for (; i + 16 <= bytes; i += 16)
            filter(from.data(), i, out + i, 16);
        if (i < bytes) {
            const int rest = bytes - i;
            for (int k = 0; k < 2 * m; ++k) {
                uchar* row = &pad[size_t(k) * 16];
                if (k < n)
                    std::memcpy(row, from[size_t(k)] + i, size_t(rest));
                else
                    std::memset(row, 0, 16);
                from_pad[size_t(k)] = row;
            }
            filter(from_pad.data(), 0, out + i, rest);
        }
    }
    return dst;
}

#else

inline uchar clip8(int v, int bits)
{
    return uchar(std::clamp(v >> bits, 0, 255));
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
            int sums[4] = { t.half(), t.half(), t.half(), t.half() };
            const int16_t* w = &t.weights[size_t(x) * size_t(t.stride)];
            const uchar* p = in + size_t(t.first[size_t(x)]) * 4;
            for (int k = 0; k < t.count[size_t(x)]; ++k, p += 4)
                for (int c = 0; c < 4; ++c)
                    sums[c] += w[k] * p[c];
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = clip8(sums[c], t.bits);
        }
    }
    return dst;
}

// Filters columns (vertical) of premultiplied ARGB pixels.
QImage pass_vertical(const QImage& src, int out_h)
{
    const Taps t = taps(src.height(), out_h);
    const int bytes = src.width() * 4;
    QImage dst(src.width(), out_h, QImage::Format_ARGB32_Premultiplied);
    std::vector<int> sums(static_cast<size_t>(bytes));
    for (int y = 0; y < out_h; ++y) {
        std::fill(sums.begin(), sums.end(), t.half());
        const int16_t* w = &t.weights[size_t(y) * size_t(t.stride)];
        for (int k = 0; k < t.count[size_t(y)]; ++k) {
            const uchar* in = src.constScanLine(t.first[size_t(y)] + k);
            for (int i = 0; i < bytes; ++i)
                sums[size_t(i)] += w[k] * in[i];
        }
        uchar* out = dst.scanLine(y);
        for (int i = 0; i < bytes; ++i)
            out[i] = clip8(sums[size_t(i)], t.bits);
    }
    return dst;
}

#endif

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
    // an opaque page (0xffRRGGBB) is already premultiplied: no converted copy of it
    const bool premultiplied
        = source.format() == QImage::Format_ARGB32_Premultiplied || source.format() == QImage::Format_RGB32;
    QImage img = premultiplied ? source : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.isNull() || img.size() == QSize(width, height))
        return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // columns first: the vertical pass filters four pixels in one step, so it goes over the wide
    // rows, and the slower horizontal pass over the fewer ones it leaves
    if (img.height() != height)
        img = pass_vertical(img, height);
    if (img.width() != width)
        img = pass_horizontal(img, width);
    // an opaque page stays opaque, with no colour above its alpha (the weights add up to one)
    if (source.format() != QImage::Format_RGB32)
        clamp_to_alpha(img);
    return img;
}

} // namespace tarvo::canvas
