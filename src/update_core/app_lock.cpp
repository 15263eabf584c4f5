/*
 * Takes an instance lock named after the data folder and turns a held lock and a system failure
 * into two different errors for the user.
 */
#include "update_core/app_lock.h"

#include "core/errors.h"
#include "core/system_text.h"
#include "core/text.h"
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
        throw PlatformError(QStringLiteral("Anwendungssperre konnte nicht angelegt werden."), system_text(error));
    }
}

} // namespace

QString lock_id(const QString& data_folder)
{
    // Folding the case first gives "C:/Data" and "c:/data" the same id.
    const QByteArray digest = QCryptographicHash::hash(case_folded(data_folder).toUtf8(), QCryptographicHash::Sha256);
    // 24 hex digits keep 96 bits of the hash, a short name without path separators.
    return QString::fromLatin1(digest.toHex().left(24));
}

AppLock::AppLock(const QString& data_folder)
    : m_lock(acquire(data_folder))
{
}

} // namespace tarvo::update
