#include "canvas/png_encoding.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace tarvo::canvas {
namespace {

QImage sample(QImage::Format format)
{
    QImage img(301, 97, format);
    img.fill(QColor(0x18, 0x23, 0x2B, 200));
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
        bool optimised;
    };
    const Case cases[] = {
        { "page, optimised", QImage::Format_RGB32, true },
        { "page, default", QImage::Format_RGB32, false },
        { "transparent, optimised", QImage::Format_ARGB32, true },
        { "premultiplied, optimised", QImage::Format_ARGB32_Premultiplied, true },
        { "rgb888, optimised", QImage::Format_RGB888, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage src = sample(c.format);
        const QByteArray png = png_bytes(src, c.optimised);
        ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "png"));
        EXPECT_EQ(back.hasAlphaChannel(), src.hasAlphaChannel());
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), src.convertToFormat(QImage::Format_ARGB32));
    }
}

} // namespace
} // namespace tarvo::canvas
