#include "update_core/package_paths.h"

#include "core/errors.h"
#include "update_core/constants.h"

#include <QRegularExpression>

namespace tarvo::update {

QString safe_relative(const QString& path)
{
    if (path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char(':')) || path.size() > 230)
        throw InputError(QStringLiteral("Ungültiger Dateipfad im Updatepaket."));
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QString unsafe = QStringLiteral("Unsicherer Dateipfad im Updatepaket.");
    // an empty component stands for a leading, trailing or doubled "/"
    for (const QString& component : path.split(QLatin1Char('/'))) {
        if (component.isEmpty() || component == QStringLiteral(".") || component == QStringLiteral("..")
            || component.endsWith(QLatin1Char(' ')) || component.endsWith(QLatin1Char('.'))
            || device.match(component).hasMatch())
            throw InputError(unsafe);
    }
    return path;
}

QString managed_path(const QString& path)
{
    const QString relative = safe_relative(path);
    const QString last = relative.section(QLatin1Char('/'), -1);
    if (last.compare(QStringLiteral("settings.json"), Qt::CaseInsensitive) == 0
        || last.compare(QStringLiteral("history.json"), Qt::CaseInsensitive) == 0)
        throw InputError(QStringLiteral("Nutzerdaten dürfen nicht im Update enthalten sein."));
    if (relative.section(QLatin1Char('/'), 0, 0) == QStringLiteral("_internal"))
        return relative;
    for (const QString& name : { APP_EXE, HELPER_EXE, QStringLiteral("README.md"), QStringLiteral("Anleitung.html"),
             QStringLiteral("UPDATE.txt"), INVENTORY }) {
        if (relative == name)
            return relative;
    }
    throw InputError(QStringLiteral("Das Update enthält unerwartete Dateien: ") + relative);
}

} // namespace tarvo::update
