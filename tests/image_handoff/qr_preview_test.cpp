/*
 * Tests the two picture helpers around an uploaded address: the QR code drawn for it and the small
 * preview downloaded from it. QR images are checked pixel by pixel and then decoded back to the
 * address. The preview tests run against a local HTTPS server with a test certificate authority,
 * whose routes serve good pictures, limit cases, redirects and a slow answer. Every such test gets
 * a new server, set up before its body runs.
 */
#include "core/build_config.h"
#include "core/errors.h"
#include "https_server.h"
#include "image_handoff/preview.h"
#include "image_handoff/qr_code.h"
#include "qr_decode.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include "print_qstring.h"

#include <thread>

namespace tarvo::image_handoff {
namespace {

const QString SITE = QStringLiteral("https://") + QString::fromUtf8(SITE_HOST);
const QString PICTURES = QStringLiteral("/sites/default/files/webform/");

TEST(QrImage, DecodesToExactlyTheAddressOnAFiveByFiveGrid)
{
    // The last address has over 600 characters and needs a larger symbol than the first, so
    // different QR sizes are covered.
    const QString addresses[] = {
        SITE + PICTURES + QStringLiteral("ticker/self-test.png"),
        QStringLiteral("http://www.") + QString::fromUtf8(SITE_HOST) + PICTURES
            + QStringLiteral("2425_Bezirksliga_7_Franken2-Ostwinkel.png?itok=Ab3_x-Y9"),
        SITE + PICTURES + QString(600, QLatin1Char('a')) + QStringLiteral(".png"),
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        const QImage qr = qr_image(address);
        EXPECT_EQ(qr.format(), QImage::Format_RGB888);
        ASSERT_EQ(qr.width(), qr.height());
        ASSERT_EQ(qr.width() % QR_MODULE_PX, 0);
        // Takes the quiet zone off both sides and leaves the symbol itself; the check before it
        // makes sure the division has no remainder.
        const int modules = qr.width() / QR_MODULE_PX - 2 * QR_QUIET_MODULES;
        EXPECT_EQ((modules - 17) % 4, 0) << modules; // a real QR size: 21, 25, 29 … modules
        // every module is one flat 5 × 5 square, the quiet zone is white
        for (int y = 0; y < qr.height(); ++y) {
            for (int x = 0; x < qr.width(); ++x) {
                const QRgb px = qr.pixel(x, y);
                ASSERT_TRUE(px == qRgb(0, 0, 0) || px == qRgb(255, 255, 255));
                // Compares with the top-left pixel of the same module: for x = 13 that is 13 - 13
                // % 5 = 10.
                ASSERT_EQ(px, qr.pixel(x - x % QR_MODULE_PX, y - y % QR_MODULE_PX));
                // Module coordinates counted from the symbol's corner; they are negative in the
                // left and top margin, and at least modules in the right and bottom one.
                const int mx = x / QR_MODULE_PX - QR_QUIET_MODULES, my = y / QR_MODULE_PX - QR_QUIET_MODULES;
                if (mx < 0 || my < 0 || mx >= modules || my >= modules) {
                    ASSERT_EQ(px, qRgb(255, 255, 255));
                }
            }
        }
        EXPECT_EQ(test::decode_qr(qr), QStringList { address });
    }
    // the finder pattern's corner module is dark
    EXPECT_EQ(
        qr_image(addresses[0]).pixel(QR_QUIET_MODULES * QR_MODULE_PX, QR_QUIET_MODULES * QR_MODULE_PX), qRgb(0, 0, 0));
    // Modules have a fixed pixel size, so a longer address makes a wider image instead of finer
    // squares.
    EXPECT_LT(qr_image(addresses[0]).width(), qr_image(addresses[2]).width());
}

// Encodes in memory; the format is named because a buffer has no file ending to derive it from.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One even colour, so the preview tests can check the centre pixel after scaling without caring
// about blending.
QByteArray flat_png(int w, int h, QColor colour = Qt::darkCyan)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return png(image);
}

// A small PNG whose header claims another size (its data would not fill it).
QByteArray png_claiming(int w, int h)
{
    QByteArray bytes = flat_png(8, 8);
    // IHDR data starts at byte 16: width and height as 32-bit big endian, then the CRC at 29
    qToBigEndian<quint32>(quint32(w), bytes.data() + 16);
    qToBigEndian<quint32>(quint32(h), bytes.data() + 20);
    // The checksum covers the chunk type and the 13 data bytes, hence 17 bytes from offset 12.
    // Without a new one the file would fail as damaged, and its claimed size would not be what is
    // tested.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 12), 17));
    qToBigEndian<quint32>(crc, bytes.data() + 29);
    return bytes;
}

class Preview : public ::testing::Test {
protected:
    // Registers the routes and then starts the server, so that no request can arrive before its
    // route exists.
    void SetUp() override
    {
        auto& r = m_server.routes();
        // The body is captured by value because the handler runs on requests long after this call
        // has returned; r is used just while registering.
        const auto serve = [&r](const QString& path, const QByteArray& body) {
            r.Get((PICTURES + path).toStdString(), [body](const httplib::Request&, httplib::Response& res) {
                res.set_content(body.toStdString(), "image/png");
            });
        };
        const auto redirect = [&r](const QString& path, const QString& target) {
            r.Get((PICTURES + path).toStdString(), [target](const httplib::Request&, httplib::Response& res) {
                res.set_redirect(target.toStdString(), 302);
            });
        };
        serve(QStringLiteral("hoch.png"), flat_png(1000, 2000));
        serve(QStringLiteral("breit.png"), flat_png(2100, 300));
        serve(QStringLiteral("klein.png"), flat_png(100, 80));
        QByteArray exact = flat_png(30, 30);
        // Zero bytes after the end of the PNG bring the download to exactly MAX_PREVIEW_BYTES,
        // which must still load. The next file is one byte longer and must fail.
        serve(QStringLiteral("genau.png"), exact + QByteArray(qsizetype(MAX_PREVIEW_BYTES) - exact.size(), '\0'));
        serve(
            QStringLiteral("zu-gross.png"), exact + QByteArray(qsizetype(MAX_PREVIEW_BYTES) + 1 - exact.size(), '\0'));
        static const QByteArray limit = flat_png(5000, 4000); // made once: 20 million pixels take a while
        serve(QStringLiteral("grenze.png"), limit);
        // 5000 × 4001 is 20,005,000 pixels, just over the 20,000,000 of the picture before it that
        // still loads. The header alone has to lead to the refusal.
        serve(QStringLiteral("ueber-grenze.png"), png_claiming(5000, 4001));
        // The product is 10,000,000,000 pixels, more than 32 bits hold, so a size check in plain
        // int would overflow.
        serve(QStringLiteral("bombe.png"), png_claiming(100000, 100000));
        serve(QStringLiteral("text.png"), "kein Bild");
        redirect(QStringLiteral("weiter.png"), PICTURES + QStringLiteral("hoch.png"));
        redirect(QStringLiteral("fremd.png"),
            QStringLiteral("https://evil.example") + PICTURES + QStringLiteral("hoch.png"));
        redirect(QStringLiteral("port.png"), SITE + QStringLiteral(":443") + PICTURES + QStringLiteral("hoch.png"));
        redirect(QStringLiteral("werkzeug.png"), QStringLiteral("/sites/default/files/tool/update.json"));
        // Points to itself, so the download ends only if redirects are limited.
        redirect(QStringLiteral("schleife.png"), PICTURES + QStringLiteral("schleife.png"));
        r.Get("/sites/default/files/tool/update.json",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
        r.Get((PICTURES + QStringLiteral("langsam.png")).toStdString(),
            [](const httplib::Request&, httplib::Response& res) {
                // Longer than the time-out given in the slow-download test, and longer than the
                // span that test allows in total.
                std::this_thread::sleep_for(std::chrono::milliseconds(2500));
                res.set_content(flat_png(10, 10).toStdString(), "image/png");
            });
        m_server.start();
    }

    QImage fetch(const QString& name, std::chrono::milliseconds timeout = PREVIEW_TIMEOUT)
    {
        return fetch_preview(SITE + PICTURES + name, m_server.options(), timeout);
    }

    // Returns the error message, or "(geladen)" when the picture loads, a text that matches none
    // of the expected messages.
    QString failure(const QString& name, std::chrono::milliseconds timeout = PREVIEW_TIMEOUT)
    {
        try {
            fetch(name, timeout);
        } catch (const Error& e) {
            return e.message();
        }
        return QStringLiteral("(geladen)");
    }

    // The order of these members matters: the authority needs the folder and the server needs the
    // authority. C++ builds them from top to bottom and destroys them in reverse.
    QTemporaryDir m_tmp;
    test::TestCa m_ca { m_tmp.path() };
    test::HttpsServer m_server { m_ca };
};

TEST_F(Preview, ShrinksIntoTheBoxKeepingProportionsAndNeverEnlarges)
{
    struct Case {
        const char* name;
        QSize size;
    };
    // The box is 420 × 590 and the smaller factor wins. For 1000 × 2000 the factors are 0.42 and
    // 0.295, giving 295 × 590; 5000 × 4000 takes 0.084 and becomes 420 × 336. The 100 × 80 picture
    // already fits and keeps its size.
    const Case cases[] = {
        { "hoch.png", { 295, 590 } },
        { "breit.png", { 420, 60 } },
        { "klein.png", { 100, 80 } },
        { "weiter.png", { 295, 590 } },
        { "genau.png", { 30, 30 } },
        { "grenze.png", { 420, 336 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = fetch(QString::fromLatin1(c.name));
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(image.format(), QImage::Format_RGB888);
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::darkCyan));
    }
}

TEST_F(Preview, EveryFailureGivesThePreviewMessage)
{
    const char* names[] = {
        "fremd.png", // a redirect to another host is never requested
        "port.png", // nor to the site with a port
        "werkzeug.png", // nor to the site outside the pictures
        "schleife.png", "zu-gross.png", "ueber-grenze.png", "bombe.png", "text.png",
        "fehlt.png", // 404
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Network, size, redirect and decoding failures all end in the same message, so the caller
        // need not tell them apart.
        EXPECT_EQ(failure(QString::fromLatin1(name)),
            QStringLiteral("Bildvorschau nicht erreichbar. Der gespeicherte Link bleibt verfügbar."));
    }
}

TEST_F(Preview, RefusesAnUncheckedAddressBeforeAnyRequest)
{
    try {
        fetch_preview(
            QStringLiteral("https://evil.example") + PICTURES + QStringLiteral("hoch.png"), m_server.options());
        // Reached when nothing was thrown. The InputError expected below has the address message,
        // not the preview one, which tells this refusal from a failed download.
        FAIL();
    } catch (const InputError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Keine gültige TARVO-Bildadresse."));
    }
}

TEST_F(Preview, TheTimeOutEndsASlowDownload)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failure(QStringLiteral("langsam.png"), std::chrono::milliseconds(600)), preview_failure_message());
    // The server answers after 2500 ms at the earliest, so ending before 2400 ms shows that the
    // 600 ms time-out stopped the download.
    EXPECT_LT(clock.elapsed(), 2400);
}

TEST_F(Preview, TheCertificateMustBeTrusted)
{
    http::HttpOptions untrusted = m_server.options();
    // Clears the bundle in a copy of the options and leaves the rest alone, so the one difference
    // from the successful download of the same picture is the missing authority.
    untrusted.ca_bundle.clear();
    EXPECT_THROW(fetch_preview(SITE + PICTURES + QStringLiteral("hoch.png"), untrusted), OperationError);
}

} // namespace
} // namespace tarvo::image_handoff
