// guide_screenshots OUT_FOLDER REPORTS_FOLDER: writes the pictures of the user guide from the
// program's real windows, with a fixed sample report, fixed settings, fixed fonts and fixed window
// sizes. The website the windows talk to is the HTTPS test server on loopback. Run under Xvfb by
// "cmake --build build --target guide-screenshots".
#include "studio.h"

#include "core/json_form.h"
#include "editorial/editorial_window.h"
#include "fixtures.h"
#include "graphics/social_window.h"
#include "https_server.h"
#include "layout/template_editor.h"
#include "main/app.h"
#include "main/start_settings.h"
#include "update/update_window.h"
#include "update_core/constants.h"

#include <QApplication>
#include <QDir>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdio>

using namespace tarvo;

namespace {

// The report the pictures show: a six-player match whose check passes.
const QString SAMPLE = QStringLiteral("Sportwinner_6erMannschaft.pdf");
// A report whose league the reader cannot decide; its check asks to choose one.
const QString LEAGUE_MISSING = QStringLiteral("liga_unbekannt.pdf");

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

void click(QWidget* window, const char* button)
{
    if (auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button)))
        b->click();
}

int write_pictures(guide::Studio& studio, const QDir& reports, const QString& data, test::HttpsServer& site)
{
    app::App main_window(studio.dialogs(), app::default_settings(), data);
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

    layout::TemplateEditor* editor = social->edit_template();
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
    QApplication::setCursorFlashTime(0);

    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    guide::Studio studio(out);
    test::TestCa ca(scratch.path());
    test::HttpsServer site(ca);
    publish_release(site);
    site.start();
    const int result = write_pictures(studio, QDir(QString::fromLocal8Bit(argv[2])), data, site);
    for (const QString& path : studio.written())
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
    return result;
}
