// guide_screenshots OUT_FOLDER REPORTS_FOLDER: writes the pictures of the user guide from the
// program's real windows, with a fixed sample report, fixed settings, fixed fonts and fixed window
// sizes. The website the windows talk to is the HTTPS test server on loopback. Run under Xvfb by
// "cmake --build build --target guide-screenshots".
#include "studio.h"

#include "core/json_form.h"
#include "editorial/editorial_window.h"
#include "fixtures.h"
#include "graphics/social_window.h"
#include "handoff/login_window.h"
#include "handoff/site_login.h"
#include "https_server.h"
#include "image_handoff/image_handoff.h"
#include "image_handoff/qr_window.h"
#include "layout/template_editor.h"
#include "main/app.h"
#include "main/history_window.h"
#include "main/settings_dialog.h"
#include "main/start_settings.h"
#include "store/store.h"
#include "ui/accent_room.h"
#include "update/update_window.h"
#include "update_core/constants.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

using namespace tarvo;

namespace {

// The report the pictures show: a six-player match whose check passes.
const QString SAMPLE = QStringLiteral("Sportwinner_6erMannschaft.pdf");
// A report whose league the reader cannot decide; its check asks to choose one.
const QString LEAGUE_MISSING = QStringLiteral("liga_unbekannt.pdf");
// The game handed over a week before, for the history.
const QString EARLIER = QStringLiteral("Sportwinner-Spielbericht.pdf");
// A user name in the login window.
const QString USER_NAME = QStringLiteral("m.mustermann");

// The program's style; buttons of message boxes without icons, as on Windows.
class GuideStyle : public QProxyStyle {
public:
    GuideStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* answer) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

// A signed release 0.88 with its notes on the test server, as the publisher's tool would sign it.
void publish_release(test::HttpsServer& server)
{
    Json manifest = Json::object();
    manifest["schema"] = 1;
    manifest["version"] = "0.88";
    manifest["minimum_updater"] = "0.80";
    manifest["url"] = (update::BASE_URL + QStringLiteral("TARVO-Spielbericht-0.88.zip")).toStdString();
    manifest["sha256"] = std::string(64, 'a');
    manifest["size"] = 47496397;
    manifest["notes"] = "Neu in Version 0.88:\n- Verbesserungen und Fehlerbehebungen.";
    const std::string bytes = json_file_text(manifest).toStdString();
    const std::string signature = test::SigningKey::from_pem(QStringLiteral(TARVO_DEV_PRIVATE_KEY))
                                      .sign(QByteArray::fromStdString(bytes))
                                      .toStdString();
    for (const auto& [name, body] : { std::pair { "update.json", bytes }, std::pair { "update.json.sig", signature } })
        server.routes().Get("/sites/default/files/tool/" + std::string(name),
            [body](const httplib::Request&, httplib::Response& response) {
                response.set_content(body, "application/octet-stream");
            });
}

// One entry of the transfer history as the handoff writes it, at a fixed time on the match day.
Json history_entry(const reports::MatchRecord& match, const QString& time, const QString& status,
    const QString& detail = {}, const QString& image_url = {})
{
    const QDate day = QDate::fromString(match.date, QStringLiteral("dd.MM.yyyy"));
    Json entry = Json::object();
    entry["key"] = store::identity(match).toStdString();
    entry["time"] = (day.toString(QStringLiteral("yyyy-MM-dd ")) + time).toStdString();
    entry["game"] = (match.home + QStringLiteral(" – ") + match.away).toStdString();
    entry["status"] = status.toStdString();
    entry["detail"] = detail.toStdString();
    entry["image_url"] = image_url.toStdString();
    return entry;
}

// The address under which the website keeps an uploaded picture.
QString picture_address(const QString& file)
{
    return QStringLiteral("https://") + QString::fromUtf8(SITE_HOST)
        + QStringLiteral("/sites/default/files/webform/ticker/") + QFileInfo(file).fileName();
}

// The upload picture of the match, made as the handoff makes it, served by the test website at its
// address; returns the address.
QString publish_picture(test::HttpsServer& server, const reports::MatchRecord& match, const store::Settings& settings,
    const QString& scratch)
{
    const QString file = image_handoff::prepare(match, settings, scratch);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const std::string bytes = in.readAll().toStdString();
    const QString address = picture_address(file);
    server.routes().Get(QUrl(address).path().toStdString(),
        [bytes](const httplib::Request&, httplib::Response& response) { response.set_content(bytes, "image/png"); });
    return address;
}

void click(QWidget* window, const char* button)
{
    if (auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button)))
        b->click();
}

int write_history_pictures(guide::Studio& studio, app::App& main_window, const QDir& reports, const QString& data,
    const QString& scratch, test::HttpsServer& site);

int write_pictures(
    guide::Studio& studio, const QDir& reports, const QString& data, const QString& scratch, test::HttpsServer& site)
{
    // the main window as the program starts it; nothing here starts a browser
    app::App main_window(studio.dialogs(), store::Settings(), data);
    main_window.set_transfer(app::browser_handoff(data));
    main_window.set_test_login([](const QString& browser, const QString& username, const QString& password) {
        return handoff::test_login(browser, username, password);
    });
    main_window.set_preview_options(site.options());
    main_window.move(0, 0);
    main_window.show();
    studio.shoot(&main_window, QStringLiteral("hauptfenster-leer"));

    if (!main_window.load_file(reports.filePath(LEAGUE_MISSING)))
        return 1;
    studio.shoot_next_box(QStringLiteral("meldung-bitte-korrigieren"));
    click(&main_window, "check_button");

    if (!main_window.load_file(reports.filePath(SAMPLE)))
        return 1;
    studio.shoot(&main_window, QStringLiteral("hauptfenster-geladen"));

    editorial::EditorialWindow* editorial = main_window.open_editorial();
    if (!editorial)
        return 1;
    editorial->move(0, 0);
    studio.shoot(editorial, QStringLiteral("bericht-fenster"));
    editorial->close();

    graphics::SocialWindow* social = main_window.open_social();
    if (!social)
        return 1;
    social->move(0, 0);
    if (!guide::Studio::wait_until([social] { return !social->render_scheduled(); }))
        return 1;
    studio.shoot(social, QStringLiteral("grafik-fenster"));

    social->findChild<QPushButton*>(QStringLiteral("edit_template_button"))->click();
    auto* editor = social->findChild<layout::TemplateEditor*>(QStringLiteral("template_editor"));
    if (!editor)
        return 1;
    editor->move(0, 0);
    if (!guide::Studio::wait_until([editor] { return !editor->render_scheduled(); }))
        return 1;
    studio.shoot(editor, QStringLiteral("vorlageneditor"));
    editor->close();
    social->close();

    update::UpdateWindow updates(
        &main_window, studio.dialogs(), [] { return false; },
        update::UpdatePlace { QCoreApplication::applicationDirPath(), data, site.options() });
    updates.move(0, 0);
    updates.show();
    if (!guide::Studio::wait_until([&updates] { return !updates.running(); }))
        return 1;
    updates.poll();
    studio.shoot(&updates, QStringLiteral("update-fenster"));
    updates.close();

    app::SettingsDialog* settings = main_window.open_settings();
    studio.shoot(settings, QStringLiteral("einstellungen"));
    // the login window as it opens for a user who has chosen logged-in handoffs
    main_window.settings().set_login_enabled(true);
    main_window.settings().set_login_username(USER_NAME);
    handoff::LoginWindow* login = settings->open_login();
    if (!login)
        return 1;
    studio.shoot(login, QStringLiteral("anmeldung"));
    login->reject();
    settings->close();
    main_window.settings().set_login_enabled(false);
    return write_history_pictures(studio, main_window, reports, data, scratch, site);
}

// Two games handed over: the earlier one by hand, the loaded one automatically, each confirmed
// with its picture; the history window lists them and reopens the newest picture's QR code.
int write_history_pictures(guide::Studio& studio, app::App& main_window, const QDir& reports, const QString& data,
    const QString& scratch, test::HttpsServer& site)
{
    if (!main_window.load_file(reports.filePath(EARLIER)))
        return 1;
    const reports::MatchRecord earlier = main_window.submission();
    if (!main_window.load_file(reports.filePath(SAMPLE)))
        return 1;
    const reports::MatchRecord current = main_window.submission();
    const QString confirmation = QStringLiteral("Vielen Dank! Der Spielbericht wurde gespeichert.");
    const QString earlier_picture = picture_address(image_handoff::filename(earlier));
    const QString current_picture = publish_picture(site, current, main_window.settings(), scratch);
    if (current_picture.isEmpty())
        return 1;
    std::vector<Json> entries {
        history_entry(earlier, QStringLiteral("19:41:07"), QStringLiteral("vorbereitet")),
        history_entry(earlier, QStringLiteral("19:43:52"), QStringLiteral("bestätigt"), confirmation, earlier_picture),
        history_entry(current, QStringLiteral("19:36:20"), QStringLiteral("vorbereitet")),
        history_entry(current, QStringLiteral("19:36:21"), QStringLiteral("unklar"),
            QStringLiteral("Absenden wird ausgelöst; Website-Bestätigung steht aus.")),
        history_entry(current, QStringLiteral("19:36:23"), QStringLiteral("bestätigt"), confirmation, current_picture),
    };
    // the file holds the entries in the order they happened
    std::stable_sort(entries.begin(), entries.end(),
        [](const Json& a, const Json& b) { return a["time"].get<std::string>() < b["time"].get<std::string>(); });
    Json history = Json::array();
    for (Json& entry : entries)
        history.push_back(std::move(entry));
    store::save_json(QStringLiteral("history.json"), history, data);

    app::HistoryWindow* window = main_window.open_history();
    if (!window)
        return 1;
    window->move(0, 0);
    studio.shoot(window, QStringLiteral("verlauf"));

    image_handoff::QrWindow* qr = window->open_selected();
    if (!qr)
        return 1;
    qr->move(0, 0);
    auto* preview = qr->findChild<QLabel*>(QStringLiteral("qr_preview"));
    if (!preview || !guide::Studio::wait_until([preview] { return !preview->pixmap().isNull(); }))
        return 1;
    studio.shoot(qr, QStringLiteral("qr-fenster"));
    qr->close();
    window->close();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("guide_screenshots OUT_FOLDER REPORTS_FOLDER\n", stderr);
        return 2;
    }
    QTemporaryDir scratch;
    const QString data = guide::prepare_surroundings(scratch.path());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVO-Spielbericht"));
    QApplication::setStyle(new GuideStyle);
    ui::keep_accents_visible(application);
    QApplication::setCursorFlashTime(0);

    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    guide::Studio studio(out);
    test::TestCa ca(scratch.path());
    test::HttpsServer site(ca);
    publish_release(site);
    site.start();
    const int result = write_pictures(studio, QDir(QString::fromLocal8Bit(argv[2])), data,
        QDir(scratch.path()).filePath(QStringLiteral("uploads")), site);
    for (const QString& path : studio.written())
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
    return result;
}
