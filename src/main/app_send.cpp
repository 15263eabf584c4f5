#include "main/app.h"

#include "core/errors.h"
#include "store/store.h"
#include "ui/accessibility.h"
#include "ui/worker.h"

#include <QLabel>
#include <QPushButton>

#include <exception>

namespace tarvo::app {

namespace {

// The status of the last history entry with this key, if any.
std::optional<QString> last_status(const Json& history, const QString& key)
{
    std::optional<QString> status;
    if (!history.is_array())
        return status;
    for (const Json& entry : history)
        if (entry.is_object() && entry.value("key", std::string()) == key.toStdString())
            status = QString::fromStdString(entry.value("status", std::string()));
    return status;
}

} // namespace

void App::set_transfer(TransferFunction transfer)
{
    m_transfer = std::move(transfer);
    update_buttons();
}

void App::send()
{
    if (m_busy || !m_transfer || !check(true))
        return;
    reports::MatchRecord copy = submission();

    Json history;
    try {
        history = store::read_json(QStringLiteral("history.json"), Json::array(), m_data_folder);
    } catch (const Error& e) {
        m_dialogs.error(this, QStringLiteral("Übergabe nicht abgeschlossen"), e.message());
        return;
    }
    if (const auto status = last_status(history, store::identity(copy))) {
        const QString question
            = QStringLiteral("Dieses Spiel wurde bereits vorbereitet oder übermittelt.\nLetzter Status: ") + *status
            + QStringLiteral("\nBitte eine mögliche Doppelmeldung auf der Website prüfen. "
                             "Trotzdem fortfahren?");
        if (!m_dialogs.ask_yes_no(this, QStringLiteral("Spiel bereits im Verlauf"), question))
            return;
    }

    set_busy(true);
    const Json settings_copy = m_settings;
    ui::start_worker([events = m_events, transfer = m_transfer, copy = std::move(copy), settings_copy] {
        const auto notify = [&events](const QString& text) { events->post(ui::WorkerEvent::status, text); };
        const auto on_image = [&events](const QString& address) { events->post(ui::WorkerEvent::image, address); };
        try {
            events->post(ui::WorkerEvent::done, transfer(copy, settings_copy, notify, on_image));
        } catch (const Error& e) {
            events->post(ui::WorkerEvent::error, e.message());
        } catch (const std::exception& e) {
            events->post(ui::WorkerEvent::error, QString::fromLocal8Bit(e.what()));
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
