#include "canvas/png_encoding.h"

#include "core/errors.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSysInfo>

#include <png.h>

#include <csetjmp>

namespace tarvo::canvas {

namespace {

struct Sink {
    QByteArray bytes;
};

void append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<Sink*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void no_flush(png_structp) { }

// Rendered pages are large flat areas with anti-aliased text: unfiltered rows compress best and fastest.
bool write_optimised(const QImage& source, Sink& sink)
{
    const bool alpha = source.hasAlphaChannel();
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB32);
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
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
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
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

QByteArray png_bytes(const QImage& image, bool optimised)
{
    if (optimised) {
        Sink sink;
        sink.bytes.reserve(qsizetype(image.width()) * image.height() / 4);
        if (!image.isNull() && write_optimised(image, sink))
            return sink.bytes;
        throw PlatformError(QStringLiteral("Das Bild kann nicht als PNG gespeichert werden."));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw PlatformError(QStringLiteral("Das Bild kann nicht als PNG gespeichert werden."), writer.errorString());
    return bytes;
}

} // namespace tarvo::canvas
