// Run: QT_QPA_PLATFORM=offscreen graphics_window_bench [--benchmark_filter=...]
// The graphics window from its construction to the first preview on screen (the 9:16 main page of the
// six-duel match); aim 150 ms.
#include "graphics/social_window.h"
#include "record_builder.h"
#include "support/ratios.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

namespace {

using namespace tarvo;

void first_preview(benchmark::State& state)
{
    ui::QtDialogs dialogs;
    QTemporaryDir data;
    const reports::MatchRecord record = test::sample_match(6);
    for (auto _ : state) {
        store::Settings settings(
            Json { { "social", { { "mode", "Ausführlich" }, { "format", "9:16 · 1080 × 1920" } } } });
        graphics::SocialWindow window(settings, data.path(), record, dialogs);
        window.show();
        auto* preview = window.findChild<QLabel*>(QStringLiteral("preview"));
        while (preview->pixmap().isNull())
            QApplication::processEvents();
        benchmark::DoNotOptimize(preview->pixmap());
    }
}
BENCHMARK(first_preview)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return tarvo::bench::run_with_ratios(argc, argv, { { "first_preview", "", 150.0 } });
}
