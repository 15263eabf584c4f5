#include "ui/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace tarvo::ui {

QStringList qt_translation_folders()
{
    const QDir program(QCoreApplication::applicationDirPath());
    return { program.filePath(QStringLiteral("_internal/translations")),
        program.filePath(QStringLiteral("translations")), QLibraryInfo::path(QLibraryInfo::TranslationsPath) };
}

QString load_qt_translation(QCoreApplication& application)
{
    // the program's own texts are German on every system, so Qt's are too, whatever the system's language
    for (const QString& folder : qt_translation_folders()) {
        auto* translator = new QTranslator(&application);
        if (translator->load(QStringLiteral("qtbase_de"), folder)) {
            QCoreApplication::installTranslator(translator);
            return folder;
        }
        delete translator;
    }
    return {};
}

} // namespace tarvo::ui
