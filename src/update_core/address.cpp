#include "update_core/address.h"

#include "core/errors.h"
#include "update_core/constants.h"

#include <QRegularExpression>

namespace tarvo::update {

namespace {
[[noreturn]] void refuse()
{
    throw InputError(QStringLiteral("Updateadresse außerhalb des erlaubten HTTPS-Verzeichnisses."));
}
} // namespace

QString allowed_url(const QString& url)
{
    // matched on the raw text, so no parser's normalisation can widen what passes
    static const QRegularExpression pattern(QStringLiteral("^https://")
        + QRegularExpression::escape(QString::fromUtf8(SITE_HOST))
        + QStringLiteral("/sites/default/files/tool/([A-Za-z0-9_.\\-]+)\\z"));
    const auto match = pattern.match(url);
    if (!match.hasMatch())
        refuse();
    // "." and ".." are dot segments that an HTTP client resolves to a folder above "tool/"
    const QString name = match.captured(1);
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        refuse();
    return url;
}

QString allowed_url(const Json& url)
{
    if (!url.is_string())
        refuse();
    return allowed_url(qstr(url));
}

} // namespace tarvo::update
