#include "main/app.h"

#include "core/errors.h"
#include "handoff/transfer.h"
#include "store/store.h"
#include "ui/accessibility.h"
#include "ui/worker.h"

#include <QLabel>
#include <QPushButton>

#include <exception>

namespace tarvo::app {

namespace {

QString unreadable_text(int count)
{
    return count == 1 ? QStringLiteral("Ein Eintrag im Übertragungsverlauf ist unlesbar und wurde bei der Prüfung auf "
                                       "Doppelmeldungen übergangen.")
                      : QStringLiteral("%1 Einträge im Übertragungsverlauf sind unlesbar und wurden bei der Prüfung "
                                       "auf Doppelmeldungen übergangen.")
                            .arg(count);
}

} // namespace

void App::set_transfer(TransferFunction transfer)
{
    m_transfer = std::move(transfer);
    update_buttons();
}

void App::send()
{
    if (m_busy || !m_transfer)
        return;
    if (!m_current) {
        m_dialogs.warning(this, QStringLiteral("Übergabe nicht möglich"),
            QStringLiteral("Bitte zuerst einen Spielbericht laden: „PDF auswählen …“ oder die PDF in dieses "
                           "Fenster ziehen."));
        return;
    }
    if (!check(true))
        return;
    reports::MatchRecord copy = submission();

    std::optional<QString> status;
    int unreadable = 0;
    try {
        status = store::read_history(m_data_folder).last_status(store::identity(copy), &unreadable);
    } catch (const std::exception& e) {
        m_dialogs.error(this, QStringLiteral("Übergabe nicht abgeschlossen"), user_message(e));
        return;
    }
    if (unreadable > 0)
        ui::set_status(m_status, unreadable_text(unreadable));
    if (status) {
        const QString question
            = QStringLiteral("Dieses Spiel wurde bereits vorbereitet oder übermittelt.\nLetzter Status: ") + *status
            + QStringLiteral("\nBitte eine mögliche Doppelmeldung auf der Website prüfen. "
                             "Trotzdem fortfahren?");
        if (!m_dialogs.ask_yes_no(this, QStringLiteral("Spiel bereits im Verlauf"), question))
            return;
    }

    set_busy(true);
    const store::Settings settings_copy = m_settings;
    ui::start_worker([events = m_events, transfer = m_transfer, copy = std::move(copy), settings_copy] {
        const auto notify = [&events](const QString& text) { events->post(ui::WorkerEvent::status, text); };
        const auto on_image = [&events](const QString& address) { events->post(ui::WorkerEvent::image, address); };
        try {
            events->post(ui::WorkerEvent::done, transfer(copy, settings_copy, notify, on_image));
        } catch (const std::exception& e) {
            events->post(ui::WorkerEvent::error, user_message(e));
        }
    });
}

void App::poll()
{
    for (const ui::Event<QString>& event : m_events->take_all())
        handle_event(event);
}

void App::handle_event(const ui::Event<QString>& event)
{
    if (event.kind == ui::WorkerEvent::image) {
        Q_EMIT image_uploaded(event.value);
        return;
    }
    ui::set_status(m_status, event.value);
    if (event.kind == ui::WorkerEvent::done || event.kind == ui::WorkerEvent::error)
        set_busy(false);
    if (event.kind == ui::WorkerEvent::error)
        m_dialogs.error(this, QStringLiteral("Übergabe nicht abgeschlossen"), event.value);
    // a rejection is easy to miss in the status line
    if (event.kind == ui::WorkerEvent::done && event.value.startsWith(handoff::REJECTED_TEXT))
        m_dialogs.warning(this, QStringLiteral("Übergabe nicht abgeschlossen"), event.value);
}

void App::set_busy(bool busy)
{
    m_busy = busy;
    update_buttons();
}

void App::update_buttons()
{
    m_load_button->setEnabled(!m_busy);
    m_send_button->setEnabled(!m_busy && bool(m_transfer));
}

} // namespace tarvo::app
