// Run: QT_QPA_PLATFORM=offscreen editor_bench [--benchmark_filter=...]
// Aim: one drag step (pointer move to repainted preview) under 16 ms, opening the editor under 150 ms;
// both on the six-duel 9:16 main page.
#include "layout/editor_preview.h"
#include "layout/template_editor.h"
#include "layout/template_model.h"
#include "record_builder.h"
#include "support/ratios.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tarvo;

// Handles the pending events once after show, so the caller gets an editor that has had its first
// pass through the event loop. Both callers declare the dialogs before the editor, so the dialogs
// are destroyed after it.
std::unique_ptr<layout::TemplateEditor> open_editor(ui::Dialogs& dialogs)
{
    auto editor = std::make_unique<layout::TemplateEditor>(
        nullptr, test::sample_match(6), Json::object(), [](const Json&) {}, dialogs);
    editor->show();
    QApplication::processEvents();
    return editor;
}

// sendEvent delivers directly instead of queueing, so the receiver has handled the event on return
// and the event can live on the stack. The position is in the receiver's own coordinates.
void send_mouse(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

void open_the_editor(benchmark::State& state)
{
    ui::QtDialogs dialogs;
    for (auto _ : state) {
        // The editor is destroyed at the end of each iteration, so closing it is timed along with
        // opening it.
        auto editor = open_editor(dialogs);
        benchmark::DoNotOptimize(editor->image());
    }
}
BENCHMARK(open_the_editor)->Unit(benchmark::kMillisecond);

// One pointer move of a held duel block until the page is rendered, scaled and painted again.
void drag_step(benchmark::State& state)
{
    ui::QtDialogs dialogs;
    auto editor = open_editor(dialogs);
    layout::PageCanvas* canvas = editor->canvas();
    const layout::BlockBox block = layout::block_geometry(editor->state().tmpl(), 0);
    // Turns a point 30 page units inside the block's corner into canvas coordinates. With a block
    // at (100, 200), scale 0.5 and offset (10, 20) the press lands at (75, 135).
    const QPointF start = editor->offset() + QPointF(block.x + 30, block.y + 30) * editor->scale();
    send_mouse(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Odd steps go 3 pixels below the start and even steps return to it, so each move changes
        // the position and the block does not wander off over many iterations.
        send_mouse(canvas, QEvent::MouseMove, start + QPointF(0, step % 2 ? 3 : 0), Qt::LeftButton);
        // The move leaves its render to the event loop. Without this wait the loop would time only
        // the event handling, and repaint, which paints at once, could show the old page.
        while (editor->render_scheduled())
            QApplication::processEvents();
        canvas->repaint();
    }
    send_mouse(canvas, QEvent::MouseButtonRelease, start, Qt::NoButton);
}
BENCHMARK(drag_step)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed. A value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return tarvo::bench::run_with_ratios(argc, argv, { { "open_the_editor", "", 150.0 }, { "drag_step", "", 16.0 } });
}
