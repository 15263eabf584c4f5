#include "main/app.h"
#include "main/self_test.h"

#include "core/errors.h"
#include "editorial/editorial_window.h"
#include "handoff/payload.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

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

std::vector<SelfTestStep> window_steps()
{
    return {};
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
