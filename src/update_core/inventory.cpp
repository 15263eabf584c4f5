#include "update_core/inventory.h"

#include "core/errors.h"
#include "core/text.h"
#include "update_core/constants.h"
#include "update_core/package_paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <set>
#include <string>

namespace tarvo::update {

bool is_sha256_text(const Json& value)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}\\z"));
    return value.is_string() && pattern.match(qstr(value)).hasMatch();
}

namespace {

// The parsed map keeps only one of two equal keys, so a doubled path is looked for while parsing.
bool has_doubled_path(const QByteArray& text)
{
    std::string top_key;
    std::set<std::string> paths;
    bool doubled = false;
    [[maybe_unused]] const Json whole = Json::parse(
        text.constData(), text.constData() + text.size(), [&](int depth, Json::parse_event_t event, Json& parsed) {
            if (event == Json::parse_event_t::key && depth == 1)
                top_key = parsed.get<std::string>();
            else if (event == Json::parse_event_t::key && depth == 2 && top_key == "files"
                && !paths.insert(parsed.get<std::string>()).second)
                doubled = true;
            return true;
        });
    return doubled;
}

} // namespace

Json inventory(const QString& folder)
{
    QFile file(QDir(folder).filePath(INVENTORY));
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(
            QStringLiteral("„%1“ konnte nicht gelesen werden.").arg(QDir::toNativeSeparators(file.fileName())),
            file.errorString());
    const QByteArray text = file.readAll();
    const Json map = parse_json(text, INVENTORY);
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
    if (has_doubled_path(text))
        throw InputError(QStringLiteral("Ungültiger oder doppelter Programmeintrag."));
    for (const QString& required : { APP_EXE, HELPER_EXE, QString::fromUtf8(CORE_RUNTIME_FILE) }) {
        if (!seen.contains(case_folded(required)))
            throw InputError(QStringLiteral("Updatepaket ist unvollständig."));
    }
    return map;
}

} // namespace tarvo::update
