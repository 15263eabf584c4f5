// Opens every window at the display scale and font size this process runs with, saves a screenshot
// of each into OUT and names every text that does not fit its control on standard error; exit 1
// when one does not. Not a test itself: scale_test runs it once per scale.
// Usage: scale_check OUT [--font-points N]
#include "scripted_dialogs.h"
#include "test_support.h"
#include "window_table.h"

#include "main/app.h"
#include "main/start_settings.h"
#include "reports/parser.h"
#include "ui/accent_room.h"
#include "ui/keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {

using namespace tarvo;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void complain(const char* window, const QWidget* w, const QString& text, int needed, int room)
{
    std::fprintf(stderr, "%s: %s \"%s\" needs %d px, has %d px\n", window, w->metaObject()->className(),
        text.toUtf8().constData(), needed, room);
}

// How many texts of the window's visible labels and buttons are cut off.
int cut_texts(QWidget* window, const char* name)
{
    int cut = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = ui::plain_text(label->text());
            if (text.isEmpty() || !label->pixmap().isNull() || Qt::mightBeRichText(text))
                continue;
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                const int needed = label->heightForWidth(label->width());
                if (needed > label->height() + 1) {
                    complain(name, label, text, needed, label->height());
                    ++cut;
                }
                continue;
            }
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                const int needed = label->fontMetrics().horizontalAdvance(line);
                if (needed > room.width() + 1) {
                    complain(name, label, line, needed, room.width());
                    ++cut;
                }
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            const int needed = button->sizeHint().width();
            if (needed > button->width() + 1) {
                complain(name, button, ui::plain_text(button->text()), needed, button->width());
                ++cut;
            }
        }
    }
    return cut;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // as the program starts
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ui::keep_accents_visible(application);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fputs("usage: scale_check OUT [--font-points N]\n", stderr);
        return 2;
    }
    const QDir out(args.at(1));
    const qsizetype font = args.indexOf(QStringLiteral("--font-points"));
    if (font > 0 && font + 1 < args.size()) {
        QFont f = QApplication::font();
        f.setPointSizeF(args.at(font + 1).toDouble());
        QApplication::setFont(f);
    }

    QTemporaryDir data;
    test::ScriptedDialogs dialogs;
    test::write_sample_history(data.path());
    app::App main(dialogs, store::Settings(), data.path());
    main.set_preview_options(test::nowhere());
    main.show();
    main.take_record(reports::parse(test::data_path(QStringLiteral("reports/Sportwinner_6erMannschaft.pdf"))));
    settle();

    int cut = 0;
    for (const test::WindowCase& c : test::window_cases()) {
        QPointer<QWidget> window = c.open(main, dialogs);
        if (!window) {
            std::fprintf(stderr, "%s: not opened\n", c.name);
            ++cut;
            continue;
        }
        window->show();
        settle();
        window->grab().save(out.filePath(QString::fromUtf8(c.name) + QStringLiteral(".png")));
        cut += cut_texts(window, c.name);
        if (window == &main)
            continue;
        window->close();
        delete window;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &main && top->isVisible())
                top->close();
        settle();
    }
    return cut == 0 ? 0 : 1;
}
