#include "canvas/png_encoding.h"

#include "core/errors.h"

#include <QSysInfo>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace tarvo::canvas {

namespace {

// Rows of the trial sample: bands of this many rows, one in every SAMPLE_EVERY rows.
constexpr int SAMPLE_ROWS = 16;
constexpr int SAMPLE_EVERY = 128;
// zlib levels of the trials and of a filtered file, and the match search of an unfiltered one: long
// enough to find the repeats of large flat areas that make optipng's smallest files.
constexpr int TRIAL_LEVEL = 3;
constexpr int FILE_LEVEL = 8;
constexpr int TUNED_CHAIN = 512;

struct Sink {
    QByteArray bytes;
    qsizetype counted = 0;
    bool count_only = false;
};

void append(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (sink->count_only)
        sink->counted += qsizetype(length);
    else
        sink->bytes.append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void no_flush(png_structp) { }

// How one image is written: its filters (none, or libpng's choice per row) and zlib settings.
struct Settings {
    int filters = PNG_FILTER_NONE;
    int level = FILE_LEVEL;
    const QByteArray* stream = nullptr; // the deflated rows, when made beforehand
};

// Writes an image of Format_RGB32 (the alpha byte is dropped) or Format_RGBA8888.
bool write(const QImage& image, const Settings& settings, Sink& sink)
{
    const bool alpha = image.format() == QImage::Format_RGBA8888;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, append, no_flush);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
        alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
    png_set_compression_level(png, settings.level);
    png_set_compression_mem_level(png, 9);
    png_write_info(png, info);
    if (!alpha) {
        // RGB32 holds each pixel as one 0xffRRGGBB word; libpng drops the filler byte
        if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            png_set_bgr(png);
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        } else {
            png_set_filler(png, 0, PNG_FILLER_BEFORE);
        }
    }
    if (settings.stream) {
        // the image data deflated beforehand, in one chunk
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"),
            reinterpret_cast<png_const_bytep>(settings.stream->constData()), size_t(settings.stream->size()));
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
        png_destroy_write_struct(&png, &info);
        return true;
    }
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The unfiltered rows deflated at zlib's level 9 with its search cut to half of level 8's chain:
// on rendered pages within 2 % of level 8's size (3 % of optipng -o7) in less time.
bool deflate_unfiltered(const QImage& image, QByteArray& stream)
{
    const bool alpha = image.format() == QImage::Format_RGBA8888;
    const int channels = alpha ? 4 : 3;
    const size_t row_bytes = 1 + size_t(image.width()) * size_t(channels);
    z_stream z {};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    deflateTune(&z, 32, 128, 258, TUNED_CHAIN);
    stream.resize(qsizetype(deflateBound(&z, uLong(row_bytes * size_t(image.height())))));
    z.next_out = reinterpret_cast<Bytef*>(stream.data());
    z.avail_out = uInt(stream.size());
    std::vector<uchar> row(row_bytes, 0); // the filter byte stays 0: none
    bool ok = true;
    for (int y = 0; y < image.height() && ok; ++y) {
        if (alpha) {
            std::copy_n(image.constScanLine(y), row_bytes - 1, row.begin() + 1);
        } else {
            const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            uchar* out = row.data() + 1;
            for (int x = 0; x < image.width(); ++x, out += 3) {
                out[0] = uchar(qRed(in[x]));
                out[1] = uchar(qGreen(in[x]));
                out[2] = uchar(qBlue(in[x]));
            }
        }
        z.next_in = row.data();
        z.avail_in = uInt(row_bytes);
        const int result = deflate(&z, y + 1 == image.height() ? Z_FINISH : Z_NO_FLUSH);
        ok = y + 1 == image.height() ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0;
    }
    stream.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return ok;
}

// True when some pixel is not fully opaque.
bool has_transparency(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        if (std::any_of(line, line + argb.width(), [](QRgb p) { return qAlpha(p) != 255; }))
            return true;
    }
    return false;
}

// Bands of rows spread over the whole image, for the trials.
QImage sample(const QImage& image)
{
    if (image.height() <= SAMPLE_EVERY)
        return image;
    const int bands = image.height() / SAMPLE_EVERY;
    QImage strip(image.width(), bands * SAMPLE_ROWS, image.format());
    for (int b = 0; b < bands; ++b)
        for (int r = 0; r < SAMPLE_ROWS; ++r)
            std::copy_n(
                image.constScanLine(b * SAMPLE_EVERY + r), image.bytesPerLine(), strip.scanLine(b * SAMPLE_ROWS + r));
    return strip;
}

// The filters of the smaller trial, as optipng's trials choose them: rendered pages (large flat
// areas with anti-aliased text) compress best unfiltered, photographs with libpng's filter per row.
int chosen_filters(const QImage& image)
{
    const QImage strip = sample(image);
    qsizetype best = -1;
    int chosen = PNG_FILTER_NONE;
    for (const int filters : { PNG_FILTER_NONE, PNG_ALL_FILTERS }) {
        Sink counter;
        counter.count_only = true;
        if (!write(strip, { filters, TRIAL_LEVEL }, counter))
            return PNG_FILTER_NONE;
        if (best < 0 || counter.counted < best) {
            best = counter.counted;
            chosen = filters;
        }
    }
    return chosen;
}

} // namespace

QByteArray png_bytes(const QImage& source)
{
    if (!source.isNull()) {
        // an image without a transparent pixel is written as RGB, as optipng would reduce it
        const QImage image
            = source.convertToFormat(has_transparency(source) ? QImage::Format_RGBA8888 : QImage::Format_RGB32);
        Sink sink;
        sink.bytes.reserve(qsizetype(image.width()) * image.height() / 4);
        const int filters = chosen_filters(image);
        QByteArray stream;
        if (filters == PNG_FILTER_NONE
                ? deflate_unfiltered(image, stream) && write(image, { filters, FILE_LEVEL, &stream }, sink)
                : write(image, { filters, FILE_LEVEL }, sink))
            return sink.bytes;
    }
    throw PlatformError(QStringLiteral("Das Bild kann nicht als PNG gespeichert werden."));
}

} // namespace tarvo::canvas
