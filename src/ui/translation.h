#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace tarvo::ui {

// Where Qt's German texts ("qtbase_de.qm") are looked for, in order: the installation folder's
// "_internal/translations" (the Windows program ships the file there), then Qt's own folder
// (on Debian the package qt6-translations-l10n).
QStringList qt_translation_folders();

// Loads Qt's German translation into the application, so that Qt's own dialogs, standard buttons
// and the context menus of text fields speak German. The folder it came from, or an empty text
// when none held the file (Qt's texts then stay English).
QString load_qt_translation(QCoreApplication& application);

} // namespace tarvo::ui
