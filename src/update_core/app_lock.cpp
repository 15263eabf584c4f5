#include "update_core/app_lock.h"

#include "core/errors.h"
#include "core/text.h"
#include "platform/process_wait.h"
#include "platform/system_error.h"

#include <QCryptographicHash>

namespace tarvo::update {

namespace {

platform::InstanceLock acquire(const QString& data_folder)
{
    try {
        return platform::InstanceLock(lock_id(data_folder).toStdString());
    } catch (const platform::LockHeld&) {
        throw OperationError(QStringLiteral("TARVO-Spielbericht läuft bereits oder wird gerade aktualisiert. Bitte "
                                            "zuerst die andere Instanz schließen."));
    } catch (const platform::SystemError& error) {
        throw PlatformError(
            QStringLiteral("Anwendungssperre konnte nicht angelegt werden."), QString::fromStdString(error.text()));
    }
}

} // namespace

QString lock_id(const QString& data_folder)
{
    const QByteArray digest = QCryptographicHash::hash(case_folded(data_folder).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(24));
}

AppLock::AppLock(const QString& data_folder)
    : m_lock(acquire(data_folder))
{
}

void wait_for_process(std::int64_t pid, int seconds)
{
    platform::WaitResult result;
    try {
        result = platform::wait_for_process(pid, seconds);
    } catch (const platform::SystemError& error) {
        throw PlatformError(
            QStringLiteral("Der laufende Prozess konnte nicht geprüft werden."), QString::fromStdString(error.text()));
    }
    if (result != platform::WaitResult::ended)
        throw OperationError(QStringLiteral("Das Programm wurde nicht rechtzeitig geschlossen. Update abgebrochen."));
}

} // namespace tarvo::update
