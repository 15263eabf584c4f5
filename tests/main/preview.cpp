// main_window_preview REPORT.pdf: the main window with that report loaded, as the user sees it.
#include "main/app.h"
#include "main/start_settings.h"
#include "ui/accent_room.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    tarvo::ui::keep_accents_visible(application);
    if (argc < 2) {
        std::fputs("main_window_preview REPORT.pdf\n", stderr);
        return 2;
    }
    tarvo::ui::QtDialogs dialogs;
    QTemporaryDir data; // no user data is read or written
    tarvo::app::App window(dialogs, tarvo::store::Settings(), data.path());
    window.move(0, 0);
    window.show();
    if (!window.load_file(QString::fromLocal8Bit(argv[1])))
        return 1;
    return QApplication::exec();
}
