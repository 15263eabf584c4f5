#include "canvas/lanczos.h"

#include <gtest/gtest.h>

namespace tarvo::canvas {
namespace {

TEST(Lanczos, KernelKnownValues)
{
    const std::pair<double, double> cases[] = {
        { 0.0, 1.0 },
        { 1.0, 0.0 },
        { 2.0, 0.0 },
        { 3.0, 0.0 },
        { -3.5, 0.0 },
        { 0.5, 0.6079271018540267 },
        { -0.5, 0.6079271018540267 },
        { 1.5, -0.13509491152311703 },
        { 2.5, 0.024317084074161077 },
    };
    for (const auto& [x, y] : cases) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(lanczos3(x), y, 1e-12);
    }
}

QImage row(const std::vector<int>& grey)
{
    QImage img(int(grey.size()), 1, QImage::Format_ARGB32);
    for (int x = 0; x < int(grey.size()); ++x)
        img.setPixel(x, 0, qRgba(grey[size_t(x)], grey[size_t(x)], grey[size_t(x)], 255));
    return img;
}

std::vector<int> greys(const QImage& img)
{
    std::vector<int> v;
    for (int x = 0; x < img.width(); ++x)
        v.push_back(qRed(img.pixel(x, 0)));
    return v;
}

TEST(Lanczos, KnownResults)
{
    struct Case {
        const char* name;
        std::vector<int> in;
        int out_width;
        std::vector<int> out;
    };
    // expected values: ImageMagick 6 "convert -filter Lanczos -resize" on the same rows, 8-bit
    const Case cases[] = {
        { "constant stays constant", { 90, 90, 90, 90, 90, 90, 90, 90 }, 3, { 90, 90, 90 } },
        { "same size is a copy", { 0, 10, 200, 255 }, 4, { 0, 10, 200, 255 } },
        { "step halved", { 0, 0, 0, 0, 255, 255, 255, 255 }, 4, { 0, 12, 242, 255 } },
        { "impulse halved", { 0, 0, 0, 255, 0, 0, 0, 0 }, 4, { 0, 112, 34, 0 } },
        { "enlarged step rings and clips", { 0, 0, 255, 255 }, 8, { 9, 0, 0, 53, 201, 255, 255, 245 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage out = resize_lanczos(row(c.in), c.out_width, 1);
        ASSERT_EQ(out.size(), QSize(c.out_width, 1));
        const std::vector<int> got = greys(out);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.out[i], 1) << "pixel " << i;
    }
}

TEST(Lanczos, TransparentEdgesDoNotBleedColour)
{
    // red ink on a transparent ground: the squeezed image is premultiplied and never brighter than its alpha
    QImage ink(40, 10, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    for (int y = 2; y < 8; ++y)
        for (int x = 5; x < 35; ++x)
            ink.setPixel(x, y, qRgba(255, 0, 0, 255));
    const QImage out = resize_lanczos(ink, 25, 10);
    EXPECT_EQ(out.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            EXPECT_LE(qRed(p), qAlpha(p));
            EXPECT_EQ(qGreen(p), 0);
        }
    EXPECT_EQ(qAlpha(out.pixel(12, 5)), 255);
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
}

TEST(Lanczos, ShrinksBothAxes)
{
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(QColor(10, 120, 230));
    const QImage out = resize_lanczos(img, 130, 87);
    EXPECT_EQ(out.size(), QSize(130, 87));
    EXPECT_EQ(out.pixelColor(65, 40), QColor(10, 120, 230));
    EXPECT_EQ(resize_lanczos(img, 0, -5).size(), QSize(1, 1));
}

} // namespace
} // namespace tarvo::canvas
