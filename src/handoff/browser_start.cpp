#include "handoff/browser_start.h"

#include "core/errors.h"
#include "platform/browser_program.h"

#include <QDir>

namespace tarvo::handoff {

std::filesystem::path browser_program(const QString& browser)
{
    const std::filesystem::path program = platform::find_browser_program(browser.toStdString());
    if (program.empty())
        throw OperationError(browser + QStringLiteral(" wurde auf diesem Computer nicht gefunden. Bitte ") + browser
            + QStringLiteral(" installieren oder in den Einstellungen einen anderen Browser wählen."));
    return program;
}

std::unique_ptr<QTemporaryDir> fresh_profile(const QString& browser)
{
    auto profile = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("tarvo-browser-XXXXXX")));
    if (!profile->isValid())
        throw OperationError(browser + QStringLiteral(": Das temporäre Browserprofil konnte nicht angelegt werden."));
    return profile;
}

QString remote_control_refused(const QString& browser)
{
    return browser + QStringLiteral(" lässt sich nicht fernsteuern; vielleicht hat der Administrator des Computers "
                                    "das abgeschaltet. Bitte in den Einstellungen einen anderen Browser wählen oder "
                                    "den Spielbericht manuell auf der Website eingeben.");
}

} // namespace tarvo::handoff
