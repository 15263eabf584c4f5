// windows_preview WINDOW REPORT.pdf: the main window with that report and one of its windows open,
// for screenshots under Xvfb (not a test). WINDOW is settings, login, history or qr; the QR window
// shows the report's upload picture, served by the test website on loopback.
#include "core/build_config.h"
#include "core/json_form.h"
#include "handoff/login_window.h"
#include "handoff/site_login.h"
#include "image_handoff/image_handoff.h"
#include "main/app.h"
#include "main/settings_dialog.h"
#include "main/start_settings.h"
#include "store/store.h"
#include "test_site.h"
#include "ui/accent_room.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace tarvo;

namespace {

Json entry(const char* time, const char* status, const QString& game, const QString& url, const char* detail)
{
    return Json { { "key", std::string(64, 'c') }, { "time", time }, { "game", game.toStdString() },
        { "status", status }, { "detail", detail }, { "image_url", url.toStdString() } };
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ui::keep_accents_visible(application);
    const QStringList windows
        = { QStringLiteral("settings"), QStringLiteral("login"), QStringLiteral("history"), QStringLiteral("qr") };
    if (argc < 3 || !windows.contains(QString::fromLocal8Bit(argv[1]))) {
        std::fputs("windows_preview settings|login|history|qr REPORT.pdf\n", stderr);
        return 2;
    }
    const QString which = QString::fromLocal8Bit(argv[1]);
    ui::QtDialogs dialogs;
    QTemporaryDir data; // no user data is read or written
    store::Settings settings;
    settings.set_login_enabled(true);
    settings.set_login_username(QStringLiteral("mannschaftsfuehrer"));
    app::App window(dialogs, settings, data.path());
    window.set_test_login([](const QString& browser, const QString& username, const QString& password) {
        return handoff::test_login(browser, username, password);
    });
    window.move(0, 0);
    window.show();
    if (!window.load_file(QString::fromLocal8Bit(argv[2])))
        return 1;

    // the report's upload picture on the test website, and a history of three handoffs
    std::unique_ptr<test::TestSite> site;
    QString picture_url;
    if (which == QStringLiteral("qr") || which == QStringLiteral("history")) {
        site = std::make_unique<test::TestSite>();
        const QString picture
            = image_handoff::prepare(window.submission(), settings, data.filePath(QStringLiteral("uploads")));
        const QString served = QDir(site->files_folder()).filePath(QStringLiteral("webform/ticker/"));
        QDir().mkpath(served);
        QFile::copy(picture, served + QFileInfo(picture).fileName());
        picture_url = test::TestSite::url(
            QStringLiteral("/sites/default/files/webform/ticker/") + QFileInfo(picture).fileName());
        window.set_preview_options(site->http_options());
        const reports::MatchRecord match = window.collect();
        const QString game = match.home + QStringLiteral(" – ") + match.away;
        store::save_json(QStringLiteral("history.json"),
            Json::array({ entry("2025-03-14 18:02:11", "vorbereitet", game, {}, ""),
                entry("2025-03-14 18:02:40", "unklar", game, {},
                    "Absenden wird ausgelöst; Website-Bestätigung steht aus."),
                entry("2025-03-14 18:02:43", "bestätigt", game, picture_url,
                    "Vielen Dank! Der Spielbericht wurde gespeichert.") }),
            data.path());
    }
    if (which == QStringLiteral("settings")) {
        window.open_settings();
    } else if (which == QStringLiteral("login")) {
        app::SettingsDialog* dialog = window.open_settings();
        dialog->open_login();
    } else if (which == QStringLiteral("history")) {
        window.open_history();
    } else {
        window.open_qr(picture_url);
    }
    return QApplication::exec();
}
