#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace tarvo::handoff {
class LoginWindow;
}

namespace tarvo::app {

class App;

// "Einstellungen": browser, automatic submission and the picture upload; leads to the login
// window and the update check. Modal over the main window; deleted when closed.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(App& app);

    // "Speichern": the three choices into the main window's settings, saved; true when the
    // dialog closed (a failed save has shown its box and leaves it open).
    bool save();
    // The login button: the login window for the browser chosen here, saved or not.
    handoff::LoginWindow* open_login();
    // "Nach Updates suchen …": saves, closes and opens the update window.
    void check_updates();

private:
    App& m_app;
    QComboBox* m_browser = nullptr;
    QCheckBox* m_auto = nullptr;
    QCheckBox* m_upload = nullptr;
};

} // namespace tarvo::app
