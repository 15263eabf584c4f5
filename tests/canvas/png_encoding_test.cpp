#include "canvas/png_encoding.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace tarvo::canvas {
namespace {

QImage sample(QImage::Format format, int alpha)
{
    QImage img(301, 97, format);
    img.fill(QColor(0x18, 0x23, 0x2B, alpha));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(213, 175, 54));
    p.drawEllipse(QRectF(10.5, 5.5, 120, 80));
    p.fillRect(QRect(200, 10, 50, 50), QColor(255, 0, 0, 90));
    p.end();
    return img;
}

TEST(PngEncoding, DecodesToTheSamePixels)
{
    struct Case {
        const char* name;
        QImage::Format format;
        int alpha; // of the ground
        bool transparent; // written with an alpha channel
    };
    const Case cases[] = {
        { "page", QImage::Format_RGB32, 255, false },
        { "transparent", QImage::Format_ARGB32, 200, true },
        { "premultiplied", QImage::Format_ARGB32_Premultiplied, 200, true },
        { "opaque with an alpha channel", QImage::Format_ARGB32_Premultiplied, 255, false },
        { "opaque, not premultiplied", QImage::Format_ARGB32, 255, false },
        { "rgb888", QImage::Format_RGB888, 255, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage src = sample(c.format, c.alpha);
        const QByteArray png = png_bytes(src);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "png"));
        EXPECT_EQ(back.hasAlphaChannel(), c.transparent);
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), src.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(PngEncoding, PhotographsAndFlatPagesBothDecode)
{
    // a page of flat areas is written unfiltered, noise-like gradients with a filter per row; both
    // decode to the same pixels, and the page comes out far smaller than its raw bytes
    QImage page(640, 1100, QImage::Format_RGB32);
    page.fill(QColor(0x18, 0x23, 0x2B));
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::white);
    for (int y = 20; y < 1100; y += 40)
        p.drawText(20, y, QStringLiteral("Heimsieg 5:3 · 3245 : 3190 Holz"));
    p.end();
    QImage photo(300, 400, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * x + y) % 256, (x ^ y) & 255));
    for (const QImage& src : { page, photo }) {
        const QByteArray png = png_bytes(src);
        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "png"));
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), src);
    }
    EXPECT_LT(png_bytes(page).size(), page.sizeInBytes() / 20);
}

} // namespace
} // namespace tarvo::canvas
