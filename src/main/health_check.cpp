#include "main/app.h"
#include "main/start_modes.h"
#include "store/settings.h"

#include "core/data_folder.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/version.h"

#include <QApplication>

#include <cstdio>
#include <exception>

namespace tarvo::app {

namespace {

// {"version": "0.87"} on one line, as the update helper reads it.
QByteArray receipt_text()
{
    return QByteArrayLiteral("{\"version\": ") + QByteArray::fromStdString(Json(std::string(VERSION)).dump()) + '}';
}

} // namespace

int run_health_check(const QString& receipt_path)
{
    if (receipt_path.isEmpty()) {
        std::fputs("--update-health-check: Pfad für die Rückmeldung fehlt.\n", stderr);
        return 2;
    }
    return run_reporting_failure([&] {
        ui::QtDialogs dialogs;
        {
            App window(dialogs, store::Settings(), DATA());
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        files::replace_file_atomically(receipt_path, receipt_text(), receipt_path + QStringLiteral(".tmp"));
    });
}

int run_reporting_failure(const std::function<void()>& mode)
{
    try {
        mode();
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace tarvo::app
