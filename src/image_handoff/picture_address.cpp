#include "image_handoff/image_handoff.h"

#include "core/build_config.h"
#include "core/errors.h"

#include <QRegularExpression>

namespace tarvo::image_handoff {

namespace {

// "." and ".." segments (also percent-encoded) would lead a client out of the webform folder.
bool has_dot_segment(const QString& path)
{
    const QStringList segments = QString(path)
                                     .replace(QStringLiteral("%2e"), QStringLiteral("."), Qt::CaseInsensitive)
                                     .split(QLatin1Char('/'));
    return segments.contains(QStringLiteral(".")) || segments.contains(QStringLiteral(".."));
}

} // namespace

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
    const QString path = m.captured(3);
    if (!scheme_ok || !host_ok || !path.startsWith(QStringLiteral("/sites/default/files/webform/"))
        || has_dot_segment(path))
        throw InputError(QStringLiteral("Keine gültige TARVO-Bildadresse."));
    return address;
}

} // namespace tarvo::image_handoff
