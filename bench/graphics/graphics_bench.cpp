// Run: QT_QPA_PLATFORM=offscreen graphics_bench [--benchmark_filter=...]
// Prints at the end each measure beside its reference from the same run: the Lanczos resize of a 9:16
// page beside Pillow's (python3-pil), the PNG bytes of the export and of the upload picture beside
// `optipng -o7` of the same image (optipng), and the time of one export page against its aim.
#include "canvas/club_themes.h"
#include "canvas/lanczos.h"
#include "canvas/png_encoding.h"
#include "graphics/social.h"
#include "record_builder.h"
#include "support/ratios.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace tarvo;

const QString REPORT = QStringLiteral(
    "Mit einem knappen Heimsieg hat die erste Mannschaft ihre Serie ausgebaut. Schon im Startpaar legten "
    "beide Spieler über 540 Holz vor.\n\nIm Mittelpaar wurde es eng, doch das Schlusspaar machte mit starken "
    "Abräumern alles klar.");

// the preview size of a 9:16 page in the graphics window
constexpr int PREVIEW_W = 420;
constexpr int PREVIEW_H = 746;

const QImage& tall_page()
{
    static const QImage page
        = graphics::render(test::sample_match(6), Json(), QStringLiteral("Ausführlich"), canvas::FORMATS[1].name)
              .first();
    return page;
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// The page as a PNG file for the reference programs.
QString page_file()
{
    const QString path = scratch().filePath(QStringLiteral("page.png"));
    if (!QFileInfo::exists(path))
        tall_page().save(path);
    return path;
}

void main_page(benchmark::State& state)
{
    const reports::MatchRecord record = test::sample_match(6);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            graphics::render(record, Json(), QStringLiteral("Ausführlich"), canvas::FORMATS[1].name));
}
BENCHMARK(main_page)->Unit(benchmark::kMillisecond);

void detailserie_with_report(benchmark::State& state)
{
    const reports::MatchRecord record = test::sample_match(6, REPORT);
    const Json settings = { { "include_report_page", true } };
    for (auto _ : state)
        benchmark::DoNotOptimize(
            graphics::render(record, settings, QStringLiteral("Detailserie"), canvas::FORMATS[1].name));
}
BENCHMARK(detailserie_with_report)->Unit(benchmark::kMillisecond);

// The encoding of an export page and of the upload picture.
void png_encode(benchmark::State& state)
{
    const QImage& page = tall_page();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray png = canvas::png_bytes(page);
        bytes = png.size();
        benchmark::DoNotOptimize(png);
    }
    state.counters["KB"] = double(bytes) / 1024;
}
BENCHMARK(png_encode)->Unit(benchmark::kMillisecond);

// The reference: optipng's smallest of the export's PNG (its time is not the point).
void optipng_o7(benchmark::State& state)
{
    const QString in = scratch().filePath(QStringLiteral("export.png"));
    const QString out = scratch().filePath(QStringLiteral("optipng.png"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(canvas::png_bytes(tall_page())) < 0) {
        state.SkipWithError("no scratch file");
        return;
    }
    file.close();
    for (auto _ : state) {
        QFile::remove(out);
        if (QProcess::execute(QStringLiteral("optipng"),
                { QStringLiteral("-quiet"), QStringLiteral("-o7"), QStringLiteral("-out"), out, in })
            != 0) {
            state.SkipWithError("optipng is missing (Debian package optipng)");
            return;
        }
    }
    state.counters["KB"] = double(QFileInfo(out).size()) / 1024;
}
BENCHMARK(optipng_o7)->Iterations(1)->Unit(benchmark::kMillisecond);

void lanczos_preview(benchmark::State& state)
{
    const QImage& page = tall_page();
    for (auto _ : state)
        benchmark::DoNotOptimize(canvas::resize_lanczos(page, PREVIEW_W, PREVIEW_H));
}
BENCHMARK(lanczos_preview)->Unit(benchmark::kMillisecond);

// The reference: Pillow's Lanczos on the same page (Debian's python3 with python3-pil), median of its own
// runs (Arg 0: RGB, 1: RGBA).
void pillow_lanczos(benchmark::State& state)
{
    const QString script = QStringLiteral(
        "import sys, time\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1]).convert(sys.argv[2]); im.load()\n"
        "t = []\n"
        "for _ in range(15):\n"
        "    s = time.perf_counter(); im.resize((%1, %2), Image.LANCZOS); t.append(time.perf_counter() - s)\n"
        "print(sorted(t)[len(t) // 2])\n")
                               .arg(PREVIEW_W)
                               .arg(PREVIEW_H);
    const QString mode = state.range(0) ? QStringLiteral("RGBA") : QStringLiteral("RGB");
    for (auto _ : state) {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), script, page_file(), mode });
        if (!python.waitForFinished(60000) || python.exitCode() != 0) {
            state.SkipWithError("python3 with Pillow is missing (Debian package python3-pil)");
            return;
        }
        state.SetIterationTime(python.readAllStandardOutput().trimmed().toDouble());
    }
}
BENCHMARK(pillow_lanczos)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return tarvo::bench::run_with_ratios(argc, argv,
        {
            { "lanczos_preview", "pillow_lanczos/0", 1.0 },
            { "lanczos_preview", "pillow_lanczos/1", 1.0 },
            { "png_encode", "optipng_o7", 1.05, "KB" },
            { "png_encode", "", 150.0 },
        });
}
