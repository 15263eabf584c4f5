#include "main/app.h"
#include "main/self_test.h"

#include "core/errors.h"

#include <QLabel>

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
    };
}

} // namespace tarvo::app
