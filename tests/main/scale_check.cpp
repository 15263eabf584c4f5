// Opens every window at the display scale and font size this process runs with, saves a screenshot
// of each into OUT and names every text that does not fit its control on standard error; with
// --fit also every window that does not fit its screen's work area, whose content is squeezed below
// its minimum, whose send button or status line (the main window) or any control (the windows of
// the table that show all of theirs) is out of view; exit 1 when one does not fit. Not a test itself: scale_test runs
// it once per scale and screen. Usage: scale_check OUT [--font-points N] [--fit]
#include "scripted_dialogs.h"
#include "test_support.h"
#include "window_table.h"

#include "main/app.h"
#include "main/start_settings.h"
#include "reports/parser.h"
#include "ui/accent_room.h"
#include "ui/keyboard.h"
#include "ui/worker.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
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

// The controls a user works with: buttons, fields, lists and spin boxes, each visible one once
// (not the field inside a list or spin box).
QList<QWidget*> controls_of(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible())
            continue;
        const bool inner
            = qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget());
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
            || qobject_cast<QPlainTextEdit*>(w) || (qobject_cast<QLineEdit*>(w) && !inner))
            controls.append(w);
    }
    return controls;
}

// A control's name in a message: its object name, else its class and text.
QString control_name(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    return QString::fromLatin1(w->metaObject()->className())
        + (button ? QStringLiteral(" \"%1\"").arg(ui::plain_text(button->text())) : QString());
}

// Whether the window fits the work area of its screen with its content at its minimum size or more.
int misfits(QWidget* window, const char* name, const QList<QWidget*>& in_view)
{
    int wrong = 0;
    const QRect area = window->screen()->availableGeometry();
    const QSize frame = window->frameGeometry().size().expandedTo(window->size());
    const auto say = [&](const QString& what) {
        std::fprintf(
            stderr, "%s: %s (work area %dx%d)\n", name, what.toUtf8().constData(), area.width(), area.height());
        ++wrong;
    };
    if (frame.width() > area.width() || frame.height() > area.height())
        say(QStringLiteral("window %1x%2 larger than the screen").arg(frame.width()).arg(frame.height()));
    const QSize minimum = window->minimumSize();
    if (minimum.width() > area.width() || minimum.height() > area.height())
        say(QStringLiteral("minimum %1x%2 larger than the screen").arg(minimum.width()).arg(minimum.height()));
    if (window->layout()) {
        const QSize content = window->layout()->minimumSize();
        if (content.width() > window->width() || content.height() > window->height())
            say(QStringLiteral("content needs %1x%2, has %3x%4")
                    .arg(content.width())
                    .arg(content.height())
                    .arg(window->width())
                    .arg(window->height()));
    }
    for (QWidget* w : in_view) {
        const QRect placed(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!w->isVisible() || !window->rect().contains(placed) || w->visibleRegion().boundingRect() != w->rect())
            say(QStringLiteral("%1 not in view").arg(control_name(w)));
    }
    return wrong;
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
    const bool fit = args.contains(QStringLiteral("--fit"));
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
        if (fit) {
            QList<QWidget*> in_view;
            if (window == &main)
                in_view = { main.findChild<QWidget*>(QStringLiteral("send_button")),
                    main.findChild<QWidget*>(QStringLiteral("check_button")), main.status() };
            if (c.every_control_in_view)
                in_view += controls_of(window);
            cut += misfits(window, c.name, in_view);
        }
        if (window == &main)
            continue;
        window->close();
        delete window;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &main && top->isVisible())
                top->close();
        settle();
    }
    // as the program ends: the picture window's preview download may still run, and its library
    // must not be torn down under it by the exit
    ui::finish_workers();
    return cut == 0 ? 0 : 1;
}
