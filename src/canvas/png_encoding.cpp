#include "canvas/png_encoding.h"

#include "core/errors.h"

#include <QSysInfo>

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace tarvo::canvas {

namespace {

// Rows of the trial sample: bands of this many rows, one in every SAMPLE_EVERY rows.
constexpr int SAMPLE_ROWS = 16;
constexpr int SAMPLE_EVERY = 128;
// zlib's level of the trials, and the level of a file: zlib's for a filtered one, libdeflate's for an
// unfiltered one (its level 8 finds the repeats of large flat areas that make optipng's smallest files).
constexpr int TRIAL_LEVEL = 3;
constexpr int FILE_LEVEL = 8;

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

// Writes an image of 0xAARRGGBB words (the alpha byte is dropped) or of Format_RGBA8888.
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

// The unfiltered rows deflated by libdeflate at its level 8: on rendered pages within 2 % of
// optipng -o7 in well under half the time of zlib's level 9.
bool deflate_unfiltered(const QImage& image, QByteArray& stream)
{
    const bool alpha = image.format() == QImage::Format_RGBA8888;
    const int channels = alpha ? 4 : 3;
    const int width = image.width();
    const size_t row_bytes = 1 + size_t(width) * size_t(channels);
    std::vector<uchar> rows(row_bytes * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        uchar* out = rows.data() + size_t(y) * row_bytes;
        *out++ = 0; // filter: none
        if (alpha) {
            std::copy_n(image.constScanLine(y), row_bytes - 1, out);
        } else {
            const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x, out += 3) {
                out[0] = uchar(qRed(in[x]));
                out[1] = uchar(qGreen(in[x]));
                out[2] = uchar(qBlue(in[x]));
            }
        }
    }
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(FILE_LEVEL);
    if (!compressor)
        return false;
    stream.resize(qsizetype(libdeflate_zlib_compress_bound(compressor, rows.size())));
    const size_t size
        = libdeflate_zlib_compress(compressor, rows.data(), rows.size(), stream.data(), size_t(stream.size()));
    libdeflate_free_compressor(compressor);
    stream.resize(qsizetype(size));
    return size > 0;
}

// Formats whose pixels are 0xAARRGGBB words: when every pixel is opaque their colour bytes are the
// straight RGB values, so they are read as they stand, without a converted copy.
bool rgb_words(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// True when some pixel is not fully opaque.
bool has_transparency(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    const QImage words = rgb_words(image.format()) ? image : image.convertToFormat(QImage::Format_ARGB32);
    const int width = words.width();
    for (int y = 0; y < words.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(words.constScanLine(y));
        if (std::any_of(line, line + width, [](QRgb p) { return qAlpha(p) != 255; }))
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
        const bool transparent = has_transparency(source);
        const QImage image = transparent ? source.convertToFormat(QImage::Format_RGBA8888)
            : rgb_words(source.format()) ? source
                                         : source.convertToFormat(QImage::Format_RGB32);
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
