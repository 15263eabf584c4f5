#pragma once

#include "core/json_form.h"
#include "handoff/login_window.h"
#include "http/http.h"
#include "reports/match_record.h"
#include "store/settings.h"
#include "ui/dialogs.h"
#include "ui/event_queue.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace tarvo::ui {
class Poller;
}

namespace tarvo::editorial {
class EditorialWindow;
}

namespace tarvo::graphics {
class SocialWindow;
}

namespace tarvo::update {
class UpdateWindow;
}

namespace tarvo::image_handoff {
class QrWindow;
}

namespace tarvo::app {

class MatchForm;
class SettingsDialog;
class HistoryWindow;

// The browser handoff as the worker runs it: record, settings copy, progress and image callbacks;
// returns the final status text or raises one of the program's errors.
using TransferFunction = std::function<QString(const reports::MatchRecord& record, const store::Settings& settings,
    const std::function<void(const QString&)>& notify, const std::function<void(const QString&)>& on_image)>;

// The main window: holds the current match, shows it as editable fields, checks it and hands it over.
class App : public QWidget {
    Q_OBJECT
public:
    App(ui::Dialogs& dialogs, store::Settings settings, QString data_folder, QWidget* parent = nullptr);
    ~App() override;

    // What the windows opened from here use.
    store::Settings& settings() { return m_settings; }
    bool busy() const { return m_busy; }
    QPlainTextEdit* report() const; // null before the first load
    QLabel* status() const { return m_status; }
    QCheckBox* send_report() const; // null before the first load
    ui::Dialogs& dialogs() const { return m_dialogs; }
    const QString& data_folder() const { return m_data_folder; }
    const std::optional<reports::MatchRecord>& current() const { return m_current; }

    // "PDF auswählen …": asks for a file and loads it.
    void load();
    // Reads one report; true when it became the current match (a failure has shown its box).
    bool load_file(const QString& path);
    // Where "PDF auswählen …" opens: the folder of the last loaded PDF (also of an earlier run), else
    // Downloads, else Documents.
    QString pdf_start_folder() const;
    // A PDF from the command line or a second start: loaded as "PDF auswählen …" loads a chosen
    // file, with the window brought to the front.
    bool open_from_outside(const QString& path);
    // A freshly read record becomes the current match: source label, form area, check without box.
    void take_record(const reports::MatchRecord& record);
    // Rebuilds the form area from a record.
    void render(const reports::MatchRecord& record);
    // The current record with the shown fields' trimmed texts.
    reports::MatchRecord collect() const;
    // The plausibility check; false before any load and when there are messages.
    bool check(bool show = true);
    // The copy the handoff receives.
    reports::MatchRecord submission() const;
    // "An … übergeben".
    void send();
    // Drains the worker's events on the GUI thread.
    void poll();

    // "Offline-Bericht erstellen …": nothing while busy or when the check fails; otherwise opens the
    // editorial window (modal, deleted on close) for collect() and returns it.
    editorial::EditorialWindow* open_editorial();

    // "Social Media · Bilder": when the check passes, opens the social window (deleted on close) for
    // collect() and returns it; also while busy.
    graphics::SocialWindow* open_social();

    // "Nach Updates suchen …" of the settings dialog: opens the update window (modal, deleted on
    // close), which checks for a release at once, and returns it.
    update::UpdateWindow* open_updates();

    // The handoff the send button runs; without one the send button stays disabled.
    void set_transfer(TransferFunction transfer);

    // "⚙ Einstellungen": the settings dialog (modal, deleted on close).
    SettingsDialog* open_settings();
    // "Übertragungsverlauf": the history window for the history as it is now; null after an error box.
    HistoryWindow* open_history();
    // The QR window for an address (none: "Bilder / QR-Codes"); null after an error box over
    // `box_parent` (this window when null).
    image_handoff::QrWindow* open_qr(const QString& address = {}, QWidget* box_parent = nullptr);

    // The test login of the login window; without one its test button stays disabled.
    void set_test_login(handoff::TestLogin test_login);
    // What the login window uses of this window.
    handoff::LoginContext login_context();
    // Trust and route of the QR window's preview downloads (tests add a test CA; checks stay on).
    void set_preview_options(http::HttpOptions options) { m_preview_options = std::move(options); }

Q_SIGNALS:
    // An "image" event: the address of a confirmed upload picture for the QR window.
    void image_uploaded(const QString& address);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build();
    void add_shortcuts();
    QWidget* build_heading();
    QWidget* build_button_bar();
    QWidget* build_status_line();
    QWidget* build_bottom_bar();
    void set_busy(bool busy);
    void update_buttons();
    void handle_event(const ui::Event<QString>& event);
    // Stores the folder of a loaded PDF as `pdf_folder`; the status line's extra text when the
    // settings could not be written, else an empty text.
    QString remember_pdf_folder(const QString& folder);

    ui::Dialogs& m_dialogs;
    store::Settings m_settings;
    QString m_data_folder;
    TransferFunction m_transfer;
    handoff::TestLogin m_test_login;
    http::HttpOptions m_preview_options;
    std::optional<reports::MatchRecord> m_current;
    bool m_busy = false;
    std::shared_ptr<ui::EventQueue<QString>> m_events;
    ui::Poller* m_poller = nullptr;

    QVBoxLayout* m_form_area = nullptr;
    MatchForm* m_form = nullptr;
    QString m_prefill_failure; // why the automatic report of the last load is missing
    QLabel* m_drop_hint = nullptr; // before the first load: where to start
    QLabel* m_source = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_settings_button = nullptr;
    QPushButton* m_load_button = nullptr;
    QPushButton* m_check_button = nullptr;
    QPushButton* m_send_button = nullptr;
    QPushButton* m_social_button = nullptr;
};

// The program's handoff: the browser handoff with the data folder's history and uploads.
TransferFunction browser_handoff(const QString& data_folder);

// The window title "TARVO · Spielberichtsübergabe – v" + VERSION.
QString window_title();

} // namespace tarvo::app
