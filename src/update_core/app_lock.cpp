#include "update_core/app_lock.h"

#include "core/text.h"

#include <QCryptographicHash>

namespace tarvo::update {

QString lock_id(const QString& data_folder)
{
    const QByteArray digest = QCryptographicHash::hash(case_folded(data_folder).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(24));
}

} // namespace tarvo::update
