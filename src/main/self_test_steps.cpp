#include "main/app.h"
#include "main/self_test.h"

#include "core/build_config.h"
#include "core/errors.h"
#include "editorial/editorial_window.h"
#include "handoff/payload.h"
#include "image_handoff/image_handoff.h"
#include "image_handoff/qr_window.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace tarvo::app {

const QStringList SELF_TEST_REPORTS = {
    QStringLiteral("frauen_4er.pdf"),
    QStringLiteral("Jugend U19.pdf"),
    QStringLiteral("Sportwinner-Spielbericht.pdf"),
    QStringLiteral("Sportwinner_6erMannschaft.pdf"),
    QStringLiteral("u14_beispiel.pdf"),
};

void require(bool holds, const QString& what)
{
    if (!holds)
        throw OperationError(QStringLiteral("Selbsttest: ") + what);
}

namespace {

// Opens the QR window without any download and closes it again; returns the link it showed.
QString open_and_close_qr(App& app, const QString& address)
{
    image_handoff::QrWindow* window = image_handoff::show_qr(&app, app.data_folder(), address, false);
    require(window != nullptr && window->isVisible(), QStringLiteral("das Bildfenster öffnet sich nicht."));
    const QString link = window->link();
    window->close();
    return link;
}

} // namespace

std::vector<SelfTestStep> window_steps()
{
    return {
        { QStringLiteral("Bilder / QR-Codes"),
            [](SelfTestContext& context) { open_and_close_qr(context.app, QString()); } },
    };
}

std::vector<ReportStep> report_steps()
{
    return {
        { QStringLiteral("laden und prüfen"),
            [](SelfTestContext& context, const QString& file) {
                require(context.app.load_file(context.folder.filePath(file)),
                    file + QStringLiteral(" wurde nicht erkannt."));
                require(context.app.check(false),
                    file + QStringLiteral(" besteht die Plausibilitätsprüfung nicht: ") + context.app.status()->text());
            } },
        { QStringLiteral("Upload-Bild"),
            [](SelfTestContext& context, const QString& file) {
                QTemporaryDir folder;
                require(folder.isValid(), file + QStringLiteral(": kein temporärer Ordner für das Upload-Bild."));
                const QString picture
                    = image_handoff::prepare(context.app.submission(), context.app.settings(), folder.path());
                require(QFileInfo(picture).size() < image_handoff::MAX_UPLOAD_BYTES,
                    file + QStringLiteral(": das Upload-Bild ist nicht kleiner als 2000000 Bytes."));
            } },
        { QStringLiteral("QR-Fenster"),
            [](SelfTestContext& context, const QString& file) {
                const QString address
                    = QString::fromUtf8(SITE_URL) + QStringLiteral("/sites/default/files/webform/ticker/self-test.png");
                require(open_and_close_qr(context.app, address) == address,
                    file + QStringLiteral(": das QR-Fenster zeigt die Bildadresse nicht."));
            } },
        { QStringLiteral("Offline-Bericht"),
            [](SelfTestContext& context, const QString& file) {
                App& app = context.app;
                editorial::EditorialWindow* window = app.open_editorial();
                require(window != nullptr, file + QStringLiteral(": das Berichtsfenster öffnet sich nicht."));
                const QString applied = editorial::run_self_test(*window);
                require(app.report()->toPlainText() == applied,
                    file + QStringLiteral(": der Bericht kommt nicht im Hauptfenster an."));
                const QString report = applied.trimmed();
                app.send_report()->setChecked(false);
                const reports::MatchRecord without = app.submission();
                require(without.report.isEmpty() && without.image_report == report,
                    file + QStringLiteral(": ohne „Meldung mit Bericht senden“ darf kein Bericht mitgehen."));
                app.send_report()->setChecked(true);
                const reports::MatchRecord with = app.submission();
                require(with.report == report && with.image_report == report,
                    file + QStringLiteral(": mit „Meldung mit Bericht senden“ fehlt der Bericht."));
                const handoff::Payload fields = handoff::payload(with);
                bool carried = false;
                for (const auto& [key, value] : fields.text)
                    carried = carried || (key == QStringLiteral("bemerkungen") && value == report);
                require(carried, file + QStringLiteral(": das Meldeformular erhält den Bericht nicht."));
                app.send_report()->setChecked(false);
            } },
        { QStringLiteral("Grafikfenster und Vorlageneditor"), check_graphics_windows },
        { QStringLiteral("alle Formate und Darstellungen"), check_every_format },
    };
}

} // namespace tarvo::app
