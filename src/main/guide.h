#pragma once

#include <QString>

class QWidget;

namespace tarvo::ui {
class Dialogs;
}

namespace tarvo::app {

// The user guide "Anleitung.html" beside the program file.
QString guide_path();

// Opens the guide at `path` in the system's web browser; a missing file or a browser that does not
// start gives one German message box. True when the browser was asked to open it.
bool open_guide(ui::Dialogs& dialogs, QWidget* parent, const QString& path);

// F1 in `window` (and the widgets inside it) opens the guide beside the program.
void add_guide_key(QWidget* window, ui::Dialogs& dialogs);

} // namespace tarvo::app
