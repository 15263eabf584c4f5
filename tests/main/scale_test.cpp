// Every window at 150 % and 200 % display scale and with a 12-point font: no text cut off, and the
// screenshots keep each window's size in device-independent pixels.
#include "test_support.h"
#include "window_table.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

namespace tarvo::test {
namespace {

struct ScaleRun {
    const char* name;
    const char* scale;
    const char* font_points; // empty: the default font
};

// Screenshots go to TARVO_SCREENSHOT_DIR when it is set (for a maintainer to look at), else to a temporary folder.
QString folder_for(const QTemporaryDir& temporary, const char* name)
{
    const QString kept = qEnvironmentVariable("TARVO_SCREENSHOT_DIR");
    const QString folder = QDir(kept.isEmpty() ? temporary.path() : kept).filePath(QString::fromUtf8(name));
    QDir().mkpath(folder);
    return folder;
}

TEST(DisplayScale, NoTextIsCutOffAtAnyScale)
{
    const ScaleRun runs[] = {
        { "100", "1", "" },
        { "150", "1.5", "" },
        { "200", "2", "" },
        { "12pt", "1", "12" },
    };
    QTemporaryDir temporary;
    QMap<QString, QSize> logical; // each window's size at 100 %
    for (const ScaleRun& run : runs) {
        SCOPED_TRACE(run.name);
        const QString folder = folder_for(temporary, run.name);
        QStringList args { folder };
        if (*run.font_points)
            args << QStringLiteral("--font-points") << QString::fromUtf8(run.font_points);
        // the large screen of the test environment: every window keeps its given size
        const ProcessResult result = run_process(QStringLiteral(TARVO_SCALE_CHECK), args,
            { { QStringLiteral("QT_SCALE_FACTOR"), QString::fromUtf8(run.scale) } });
        EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
        const double scale = QString::fromUtf8(run.scale).toDouble();
        for (const WindowCase& c : window_cases()) {
            SCOPED_TRACE(c.name);
            const QImage shot(QDir(folder).filePath(QString::fromUtf8(c.name) + QStringLiteral(".png")));
            ASSERT_FALSE(shot.isNull());
            const QSize size(int(std::lround(shot.width() / scale)), int(std::lround(shot.height() / scale)));
            if (run.name == std::string("100"))
                logical.insert(QString::fromUtf8(c.name), size);
            else if (*run.font_points == '\0') {
                // the same window in device-independent pixels; a dialog sized to its texts may differ by
                // the rounding of each line's height at the scale
                const QSize expected = logical.value(QString::fromUtf8(c.name));
                EXPECT_LE(std::abs(size.width() - expected.width()), 1 + expected.width() * 3 / 100)
                    << size.width() << " vs " << expected.width();
                EXPECT_LE(std::abs(size.height() - expected.height()), 1 + expected.height() * 3 / 100)
                    << size.height() << " vs " << expected.height();
            }
        }
    }
}

struct SmallScreen {
    const char* name;
    int width; // device pixels
    int height;
    const char* scale;
};

// A laptop's screen, and a full-HD one at 150 % (1280 x 720 logical pixels): every window fits
// with its content unsqueezed, the main window's send button and status line stay in view, and so
// does every control of the windows that show all of theirs (none scrolled out of view).
TEST(ScreenFit, EveryWindowFitsASmallScreen)
{
    const SmallScreen screens[] = {
        { "1366x768", 1366, 768, "1" },
        { "1920x1080 at 150 %", 1920, 1080, "1.5" },
    };
    QTemporaryDir temporary;
    for (const SmallScreen& screen : screens) {
        SCOPED_TRACE(screen.name);
        const QString config
            = QDir(temporary.path()).filePath(QString::fromUtf8(screen.scale) + QStringLiteral(".json"));
        write_file(config,
            QStringLiteral("{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                           "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                .arg(screen.width)
                .arg(screen.height)
                .toUtf8());
        const QString folder = folder_for(temporary, screen.name);
        const ProcessResult result = run_process(QStringLiteral(TARVO_SCALE_CHECK), { folder, QStringLiteral("--fit") },
            { { QStringLiteral("QT_SCALE_FACTOR"), QString::fromUtf8(screen.scale) },
                { QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config } });
        EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
    }
}

} // namespace
} // namespace tarvo::test
