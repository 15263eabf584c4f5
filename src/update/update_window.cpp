/*
 * Drives an update from the check to the handover. start() runs a task on a worker thread, the
 * worker posts events into a shared queue, and the poller passes them to handle() on the GUI
 * thread. A check ends in take_release(), which decides whether installing is offered; an install
 * ends in started_helper(), which launches the helper and closes this dialog and the main window.
 * From start() to the final event m_running is set, the buttons are off and the dialog refuses to
 * close. The tasks work on copies and touch no widget.
 */
#include "update/update_window.h"

#include "core/errors.h"
#include "core/version.h"
#include "ui/accessibility.h"
#include "ui/buttons.h"
#include "ui/keyboard.h"
#include "ui/poller.h"
#include "ui/worker.h"
#include "update_core/constants.h"
#include "update_core/server.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::update {

namespace {

constexpr int POLL_MS = 150;

QString failure_text(const std::exception& failure)
{
    // The status code decides the text: 404 is reported as nothing published yet, other codes are
    // shown with their number. Failures that are not an HttpError get the general user message.
    if (const auto* http = dynamic_cast<const HttpError*>(&failure)) {
        if (http->status() == 404)
            return QStringLiteral("Noch keine Updateinformationen veröffentlicht.");
        return QStringLiteral("Der Updateserver antwortet mit HTTP %1. Bitte später erneut versuchen.")
            .arg(http->status());
    }
    return user_message(failure);
}

} // namespace

QString release_status(const Json& manifest, const QString& installed_version)
{
    // An equal version counts as up to date. take_release() enables the install button by the
    // opposite comparison, so the two must change together or text and button disagree.
    if (version_tuple(manifest["version"]) <= version_tuple(installed_version))
        return QStringLiteral("Du verwendest bereits die aktuelle oder eine neuere Version.");
    // The size is divided by 1024 * 1024: 47500000 bytes are shown as 45.3.
    const double mib = double(manifest["size"].get<qint64>()) / 1048576.0;
    return QStringLiteral("Version ") + qstr(manifest["version"]) + QStringLiteral(" verfügbar · ")
        + QString::number(mib, 'f', 1) + QStringLiteral(" MB");
}

UpdateWindow::UpdateWindow(QWidget* main_window, ui::Dialogs& dialogs, std::function<bool()> busy, UpdatePlace place)
    : QDialog(main_window)
    , m_main_window(main_window)
    , m_dialogs(dialogs)
    , m_busy(std::move(busy))
    , m_place(std::move(place))
    , m_events(std::make_shared<ui::EventQueue<UpdateEvent>>())
{
    setObjectName(QStringLiteral("update_window"));
    setWindowTitle(QStringLiteral("TARVO-Spielbericht · Updates"));
    resize(650, 440);
    setWindowModality(Qt::ApplicationModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);

    auto* installed = new QLabel(QStringLiteral("Installierte Version: ") + QString::fromUtf8(VERSION), this);
    installed->setObjectName(QStringLiteral("installed_version"));
    column->addWidget(installed);
    m_status = new QLabel(QStringLiteral("Bereit für die Updateprüfung."), this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setMaximumWidth(610);
    ui::mark_status_line(m_status);
    column->addWidget(m_status);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setReadOnly(true);
    m_notes->setAccessibleName(QStringLiteral("Versionshinweise"));
    m_notes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Room for nine lines of text plus 12 pixels: a line spacing of 16 gives a minimum height of
    // 156.
    m_notes->setMinimumHeight(m_notes->fontMetrics().lineSpacing() * 9 + 12);
    column->addWidget(m_notes, 1);
    auto* note
        = new QLabel(QStringLiteral("Einstellungen, Vorlagen und Verlauf bleiben erhalten.\nVor der Installation "
                                    "wird eine Sicherung angelegt."),
            this);
    note->setObjectName(QStringLiteral("note"));
    column->addWidget(note);

    auto* row = new QHBoxLayout;
    m_check = ui::push_button(this, QStringLiteral("check_button"), QStringLiteral("Nach Updates suchen"));
    m_install
        = ui::push_button(this, QStringLiteral("install_button"), QStringLiteral("Herunterladen und installieren"));
    // Stays off until take_release() has found a newer version.
    m_install->setEnabled(false);
    m_close = ui::push_button(this, QStringLiteral("close_button"), QStringLiteral("Schließen"));
    row->addWidget(m_check);
    row->addWidget(m_install);
    row->addStretch(1);
    row->addWidget(m_close);
    column->addLayout(row);
    connect(m_check, &QPushButton::clicked, this, &UpdateWindow::check);
    connect(m_install, &QPushButton::clicked, this, &UpdateWindow::install);
    connect(m_close, &QPushButton::clicked, this, &UpdateWindow::reject);

    m_poller = ui::poll_queue<UpdateEvent>(
        this, m_events, POLL_MS, [this](const ui::Event<UpdateEvent>& event) { handle(event); });
    ui::make_keyboard_ready(this);
    // Comes last because start() switches off the three buttons and the result needs the queue and
    // the poller.
    check();
}

// The caller makes sure that no other task runs, since m_on_done holds one callback and a second
// start would replace it. The buttons that could start another task are switched off here and come
// back in handle().
void UpdateWindow::start(Task task, std::function<void(const UpdateEvent&)> on_done)
{
    m_running = true;
    m_on_done = std::move(on_done);
    for (QPushButton* b : { m_check, m_install, m_close })
        b->setEnabled(false);
    // The worker shares ownership of the queue and does not capture the dialog, so a late post
    // still finds a live queue after the dialog is gone.
    const auto events = m_events;
    ui::start_worker([events, task = std::move(task)] {
        const auto progress = [events](const QString& text) {
            events->post(ui::WorkerEvent::status, UpdateEvent { text, {} });
        };
        // An exception leaving the thread function would end the whole program, so a failure
        // becomes an event. It is turned into text here, on the worker, because the event carries
        // only text and a release.
        try {
            events->post(ui::WorkerEvent::done, task(progress));
        } catch (const std::exception& failure) {
            events->post(ui::WorkerEvent::error, UpdateEvent { failure_text(failure), {} });
        }
    });
}

void UpdateWindow::check()
{
    // The old result is dropped first, so a failed check leaves no release that install() could
    // use.
    m_release.reset();
    ui::set_status(m_status, QStringLiteral("Signierte Updateinformationen werden abgerufen …"));
    const http::HttpOptions http = m_place.http;
    start(
        [http](const auto&) {
            return UpdateEvent { {}, check_release(QString::fromUtf8(VERSION), http) };
        },
        [this](const UpdateEvent& found) { take_release(found.release); });
}

void UpdateWindow::install()
{
    // The transfer state is asked at the moment of the click, as it may have changed since the
    // check.
    if (!m_release || m_busy()) {
        m_dialogs.information(
            this, QStringLiteral("Update"), QStringLiteral("Bitte zuerst die laufende Übertragung abschließen."));
        return;
    }
    if (!is_packaged_run(m_place.installation)) {
        m_dialogs.information(this, QStringLiteral("Update"),
            QStringLiteral("Die Installation steht nur in der ausgelieferten EXE zur Verfügung."));
        return;
    }
    if (!m_dialogs.ask_yes_no(this, QStringLiteral("Update installieren"),
            QStringLiteral("Das Programm wird nach dem Download geschlossen und neu gestartet.\nNicht gespeicherte "
                           "Texte und Bearbeitungen gehen dabei verloren.\n\nFortfahren?")))
        return;
    ui::set_status(m_status, QStringLiteral("Update wird heruntergeladen …"));
    // The task gets its own copies, so the worker never reads members that the GUI thread may
    // change.
    const Release release = *m_release;
    const UpdatePlace place = m_place;
    const qint64 pid = QCoreApplication::applicationPid();
    start(
        [release, place, pid](const auto& progress) {
            return UpdateEvent { prepare_update(release, place, pid, progress), {} };
        },
        [this](const UpdateEvent& prepared) { started_helper(prepared.text); });
}

void UpdateWindow::poll()
{
    m_poller->run_once();
}

// A status event only changes the text. Done and error both end the task, so the running state and
// the buttons are reset before the outcome is looked at.
void UpdateWindow::handle(const ui::Event<UpdateEvent>& event)
{
    if (event.kind == ui::WorkerEvent::status) {
        ui::set_status(m_status, event.value.text);
        return;
    }
    m_running = false;
    m_check->setEnabled(true);
    m_close->setEnabled(true);
    // Off after every task; only take_release(), called below through m_on_done, switches it on
    // again. After a failed install the user therefore has to check again.
    m_install->setEnabled(false);
    if (event.kind == ui::WorkerEvent::error)
        ui::set_status(m_status, QStringLiteral("Keine Installation vorgenommen. ") + event.value.text);
    else if (event.kind == ui::WorkerEvent::done && m_on_done)
        m_on_done(event.value);
}

void UpdateWindow::take_release(const Release& release)
{
    m_release = release;
    const QString installed = QString::fromUtf8(VERSION);
    ui::set_status(m_status, release_status(release.manifest, installed));
    m_notes->setPlainText(qstr(release.manifest["notes"]));
    const bool newer = version_tuple(release.manifest["version"]) > version_tuple(installed);
    m_install->setEnabled(newer);
    if (newer) {
        // Enter now means "Herunterladen und installieren", which still asks before anything happens
        m_install->setDefault(true);
        m_install->setFocus();
    }
}

void UpdateWindow::started_helper(const QString& job_path)
{
    try {
        // If the start fails, the dialog and the main window stay open and the status line shows
        // the reason.
        start_helper(job_path);
    } catch (const PlatformError& e) {
        ui::set_status(m_status, QStringLiteral("Updatehelfer konnte nicht gestartet werden: ") + e.system_text());
        return;
    } catch (const std::exception& e) {
        ui::set_status(m_status, user_message(e));
        return;
    }
    // This runs inside the poller's own step; after stop(), run_once() does not arm the timer
    // again.
    m_poller->stop();
    // the helper waits for this program to end; closing the main window ends it
    QDialog::accept();
    if (m_main_window)
        m_main_window->close();
}

// Esc and the close button both arrive here. While a task runs the call does nothing, so the
// result still has a dialog to report to.
void UpdateWindow::reject()
{
    if (m_running)
        return;
    m_poller->stop();
    QDialog::reject();
}

void UpdateWindow::closeEvent(QCloseEvent* event)
{
    // The title bar's close button comes this way, so the same refusal is needed here.
    // QDialog::closeEvent() itself calls reject() on a visible dialog; the second stop() then
    // changes nothing.
    if (m_running) {
        event->ignore();
        return;
    }
    m_poller->stop();
    QDialog::closeEvent(event);
}

} // namespace tarvo::update
