#include "update_core/inventory.h"

#include "core/errors.h"
#include "core/text.h"
#include "update_core/constants.h"
#include "update_core/package_paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace tarvo::update {

bool is_sha256_text(const Json& value)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}\\z"));
    return value.is_string() && pattern.match(qstr(value)).hasMatch();
}

Json inventory(const QString& folder)
{
    QFile file(QDir(folder).filePath(INVENTORY));
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(
            QStringLiteral("„%1“ konnte nicht gelesen werden.").arg(QDir::toNativeSeparators(file.fileName())),
            file.errorString());
    const Json map = parse_json(file.readAll(), INVENTORY);
    const QString invalid = QStringLiteral("Ungültiges Dateiverzeichnis.");
    if (!map.is_object())
        throw InputError(invalid);
    version_tuple(map.contains("version") ? map["version"] : Json());
    if (!map.contains("schema") || !map["schema"].is_number_integer() || map["schema"] != 1 || !map.contains("files")
        || !map["files"].is_object())
        throw InputError(invalid);
    QSet<QString> seen;
    const QString inventory_folded = case_folded(INVENTORY);
    for (const auto& [path, digest] : map["files"].items()) {
        const QString relative = managed_path(QString::fromStdString(path));
        const QString folded = case_folded(relative);
        if (seen.contains(folded) || folded == inventory_folded || !is_sha256_text(digest))
            throw InputError(QStringLiteral("Ungültiger oder doppelter Programmeintrag."));
        seen.insert(folded);
    }
    for (const QString& required : { APP_EXE, HELPER_EXE, QString::fromUtf8(CORE_RUNTIME_FILE) }) {
        if (!seen.contains(case_folded(required)))
            throw InputError(QStringLiteral("Updatepaket ist unvollständig."));
    }
    return map;
}

} // namespace tarvo::update
