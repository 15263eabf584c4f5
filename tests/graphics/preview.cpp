// graphics_window_preview REPORT.pdf [MODE [FORMAT]] [--editor] [--select ID] [--colours]:
// the social window (or the template editor over it) for that report, as the user sees it.
#include "graphics/social_window.h"
#include "layout/editor_panel.h"
#include "layout/template_editor.h"
#include "reports/parser.h"
#include "ui/accent_room.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    tarvo::ui::keep_accents_visible(application);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fputs("graphics_window_preview REPORT.pdf [MODE [FORMAT]] [--editor] [--select ID] [--colours]\n", stderr);
        return 2;
    }
    const bool editor = args.removeAll(QStringLiteral("--editor")) > 0;
    const bool colours = args.removeAll(QStringLiteral("--colours")) > 0;
    QString select;
    if (const qsizetype i = args.indexOf(QStringLiteral("--select")); i >= 0 && i + 1 < args.size()) {
        select = args[i + 1];
        args.remove(i, 2);
    }
    const tarvo::reports::MatchRecord record = tarvo::reports::parse(args.value(0));
    tarvo::ui::QtDialogs dialogs;
    QTemporaryDir data; // no user data is read or written
    tarvo::store::Settings settings { tarvo::Json::object() };
    tarvo::graphics::SocialWindow window(settings, data.path(), record, dialogs);
    window.move(0, 0);
    if (args.size() > 1)
        window.findChild<QComboBox*>(QStringLiteral("mode"))->setCurrentText(args[1]);
    if (args.size() > 2)
        window.findChild<QComboBox*>(QStringLiteral("format"))->setCurrentText(args[2]);
    window.show(); // the preview follows the chosen mode and format once their render is done
    if (editor) {
        window.findChild<QPushButton*>(QStringLiteral("edit_template_button"))->click();
        auto* e = window.findChild<tarvo::layout::TemplateEditor*>(QStringLiteral("template_editor"));
        e->move(0, 0);
        if (!select.isEmpty()) {
            // as a click in the element tree would
            auto* tree = e->findChild<QTreeWidget*>(QStringLiteral("element_tree"));
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == select)
                    tree->setCurrentItem(tree->topLevelItem(i));
        }
        if (colours)
            e->panel()->tabs()->setCurrentIndex(1);
    }
    return QApplication::exec();
}
