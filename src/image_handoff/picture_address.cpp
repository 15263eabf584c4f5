#include "image_handoff/image_handoff.h"

#include "core/build_config.h"
#include "core/errors.h"

#include <QRegularExpression>

namespace tarvo::image_handoff {

QString checked_url(const QString& address)
{
    // the generic split of an address into scheme, network location and path
    static const QRegularExpression parts(QStringLiteral("^(?:([^:/?#]+):)?(?://([^/?#]*))?([^?#]*)"));
    const QRegularExpressionMatch m = parts.match(address);
    const QString scheme = m.captured(1).toLower();
    const QString location = m.captured(2);
    const QString host = QString::fromUtf8(SITE_HOST);
    const bool scheme_ok = scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
    const bool host_ok = m.hasCaptured(2) && (location == host || location == QStringLiteral("www.") + host);
    if (!scheme_ok || !host_ok || !m.captured(3).startsWith(QStringLiteral("/sites/default/files/webform/")))
        throw InputError(QStringLiteral("Keine gültige TARVO-Bildadresse."));
    return address;
}

} // namespace tarvo::image_handoff
