#include "main/start_settings.h"

#include "core/errors.h"
#include "store/store.h"

#include <QDir>

namespace tarvo::app {

Json default_settings()
{
    Json settings = Json::object();
    settings["browser"] = "Edge";
    settings["auto"] = false;
    return settings;
}

std::optional<Json> read_start_settings(ui::Dialogs& dialogs, const QString& data_folder)
{
    const QString name = QStringLiteral("settings.json");
    const QString path = QDir::toNativeSeparators(QDir(data_folder).filePath(name));
    QString problem;
    try {
        Json settings = store::read_json(name, default_settings(), data_folder);
        if (settings.is_object())
            return settings;
        // every window writes the whole map back, so anything but an object would be overwritten
        problem = QStringLiteral("„%1“ enthält keine Einstellungen und wurde nicht verändert.").arg(name);
    } catch (const Error& e) {
        problem = e.message();
    }
    dialogs.error(nullptr, QStringLiteral("TARVO-Spielbericht"),
        problem + QStringLiteral("\n\nDatei: ") + path
            + QStringLiteral("\nBitte die Datei korrigieren oder entfernen. Das Programm wird beendet."));
    return std::nullopt;
}

} // namespace tarvo::app
