#pragma once

#include "core/json_form.h"
#include "store/settings.h"
#include "ui/event_queue.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvo::ui {
class Dialogs;
class Poller;
} // namespace tarvo::ui

namespace tarvo::handoff {

// A complete test login with browser, user name and password: the success text, or a LoginError.
using TestLogin = std::function<QString(const QString& browser, const QString& username, const QString& password)>;

// What the login window uses of the main window.
struct LoginContext {
    store::Settings* settings = nullptr; // the live settings; the window changes login_enabled and login_username
    QString data_folder; // where "settings.json" is saved
    std::function<bool()> busy; // true while a handoff runs
    ui::Dialogs* dialogs = nullptr;
    TestLogin test_login; // runs on a worker thread; none: the test button stays disabled
};

// Where the user chooses logged-in handoffs, stores user name and password (the password only in
// the credential store), tests the login in the background and removes the stored password.
// Modal over the settings dialog; deletes itself when closed; cannot close while a test runs.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(QWidget* settings_window, LoginContext context, const QString& browser);

    // "Speichern": true when saved (the window then closes); a failure has shown its box.
    bool save();
    // "Gespeichertes Passwort entfernen" after the yes/no question.
    void remove_password();
    // "Anmeldung testen".
    void test();
    // Shows a finished test's text, as the 150 ms poll does.
    void poll();

    bool testing() const { return m_testing; }
    QString status() const;

public Q_SLOTS:
    void reject() override; // "Abbrechen", Escape and the title bar

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    QString selected_password() const;
    void apply_login_settings(bool enabled, const std::optional<QString>& username);
    void set_testing(bool testing);
    void end(); // stops the poll and forgets the typed password

    LoginContext m_context;
    QString m_browser;
    bool m_testing = false;
    std::shared_ptr<ui::EventQueue<QString>> m_results;
    ui::Poller* m_poller = nullptr;

    QCheckBox* m_enabled = nullptr;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_test = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace tarvo::handoff
