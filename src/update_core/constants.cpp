#include "update_core/constants.h"

#include "core/errors.h"

#include <QRegularExpression>

namespace tarvo::update {

VersionTuple version_tuple(const QString& version)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,4})\\.([0-9]{1,4})(?:\\.([0-9]{1,4}))?\\z"));
    const auto match = pattern.match(version);
    if (!match.hasMatch())
        throw InputError(QStringLiteral("Ungültige Versionsnummer."));
    return { match.captured(1).toInt(), match.captured(2).toInt(),
        match.captured(3).isEmpty() ? 0 : match.captured(3).toInt() };
}

VersionTuple version_tuple(const Json& version)
{
    if (!version.is_string())
        throw InputError(QStringLiteral("Ungültige Versionsnummer."));
    return version_tuple(qstr(version));
}

} // namespace tarvo::update
