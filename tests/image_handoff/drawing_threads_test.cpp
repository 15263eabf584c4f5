// The program's own arrangement of drawing threads: the handoff's worker draws the upload picture
// while the graphics window's render thread draws its pages. Together they give what each gives
// alone, up to the edge shading of large glyphs, which Qt rasterises differently outside the GUI
// thread.
#include "canvas/thread_fonts.h"
#include "graphics/social.h"
#include "image_compare.h"
#include "image_handoff/image_handoff.h"
#include "record_builder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <thread>

namespace tarvo::image_handoff {
namespace {

TEST(DrawingThreads, TheUploadPictureAndAGraphicsPageAtOnce)
{
    const auto record = test::sample_match(6, QStringLiteral("Bericht mit Ümlauten.\n\nZweiter Absatz."));
    const Json social = { { "include_report_page", true }, { "transparency", "50" } };
    const store::Settings settings(Json { { "social", social } });
    const QString mode = QStringLiteral("Detailserie");
    const QString format = QStringLiteral("1:1 · 1080 × 1080");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QImage upload_alone(prepare(record, settings, folder.path()));
    const QList<QImage> pages_alone = graphics::render(record, social, mode, format);
    ASSERT_FALSE(upload_alone.isNull());
    ASSERT_FALSE(pages_alone.isEmpty());

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QImage upload;
        QList<QImage> pages;
        // each thread ends as the program's workers do (canvas::release_thread_fonts)
        std::thread worker([&] {
            upload = QImage(prepare(record, settings, folder.path()));
            canvas::release_thread_fonts();
        });
        std::thread render([&] {
            pages = graphics::render(record, social, mode, format);
            canvas::release_thread_fonts();
        });
        worker.join();
        render.join();
        EXPECT_LE(test::largest_difference(upload, upload_alone), 8);
        ASSERT_EQ(pages.size(), pages_alone.size());
        for (int i = 0; i < int(pages.size()); ++i)
            EXPECT_LE(test::largest_difference(pages[i], pages_alone[i]), 8) << "page " << i;
    }
}

} // namespace
} // namespace tarvo::image_handoff
