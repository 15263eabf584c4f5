#pragma once

#include "ui/dialogs.h"
#include "ui/event_queue.h"
#include "update/prepare.h"
#include "update_core/manifest.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarvo::ui {
class Poller;
}

namespace tarvo::update {

// What a worker task reports: a status text, a found release or the prepared job file's path.
struct UpdateEvent {
    QString text;
    Release release;
};

// The main program's update dialog: checks for a signed release as soon as it opens, shows its
// notes, and on request downloads, verifies and prepares the update, starts the helper and closes
// the main window.
class UpdateWindow : public QDialog {
    Q_OBJECT
public:
    // `main_window` is closed when the helper has started; `busy` tells whether a transfer runs.
    UpdateWindow(
        QWidget* main_window, ui::Dialogs& dialogs, std::function<bool()> busy, UpdatePlace place = this_program());

    void check();
    void install();
    bool running() const { return m_running; }
    void poll();

    QLabel* status() const { return m_status; }
    QPlainTextEdit* notes() const { return m_notes; }
    QPushButton* check_button() const { return m_check; }
    QPushButton* install_button() const { return m_install; }
    QPushButton* close_button() const { return m_close; }

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    using Task = std::function<UpdateEvent(const std::function<void(const QString&)>& progress)>;
    // Runs `task` on a worker; its result goes to `on_done` on the GUI thread.
    void start(Task task, std::function<void(const UpdateEvent&)> on_done);
    void handle(const ui::Event<UpdateEvent>& event);
    void take_release(const Release& release);
    void started_helper(const QString& job_path);

    QWidget* m_main_window;
    ui::Dialogs& m_dialogs;
    std::function<bool()> m_busy;
    UpdatePlace m_place;
    bool m_running = false;
    std::optional<Release> m_release;
    std::shared_ptr<ui::EventQueue<UpdateEvent>> m_events;
    std::function<void(const UpdateEvent&)> m_on_done; // of the task that runs
    ui::Poller* m_poller = nullptr;

    QLabel* m_status = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_install = nullptr;
    QPushButton* m_close = nullptr;
};

// The status text for a found release: "Version 0.88 verfügbar · 45.3 MB" or the up-to-date text.
QString release_status(const Json& manifest, const QString& installed_version);

} // namespace tarvo::update
