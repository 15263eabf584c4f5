// TARVO-Update: installs an update that the main program has downloaded and verified.
#include "http/http.h"
#include "ui/accent_room.h"
#include "ui/application.h"
#include "ui/worker.h"
#include "update_core/runtime.h"
#include "update_helper/helper_window.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    tarvo::update::take_fresh_runtime();
    tarvo::ui::Application application(argc, argv, QStringLiteral("TARVO-Update"));
    QApplication::setApplicationName(QStringLiteral("TARVO-Update"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    tarvo::ui::keep_accents_visible(application);
    tarvo::http::init_downloads();
    tarvo::ui::QtDialogs dialogs;
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2 || args[0] != QStringLiteral("--job")) {
        QWidget hidden;
        dialogs.information(&hidden, QStringLiteral("TARVO-Update"),
            QStringLiteral("Updates bitte im Spielbericht-Tool unter Einstellungen → Nach Updates suchen starten."));
        return 0;
    }
    tarvo::update_helper::HelperWindow window(dialogs, args[1]);
    window.show();
    QApplication::exec();
    tarvo::ui::finish_workers();
    return 0;
}
