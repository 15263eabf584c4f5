#include "main/app.h"

#include "core/errors.h"
#include "image_handoff/qr_window.h"
#include "main/history_window.h"
#include "main/settings_dialog.h"
#include "store/history.h"

#include <memory>

namespace tarvo::app {

SettingsDialog* App::open_settings()
{
    auto* dialog = new SettingsDialog(*this);
    dialog->show();
    return dialog;
}

HistoryWindow* App::open_history()
{
    auto window = std::make_unique<HistoryWindow>(*this);
    try {
        window->read(m_data_folder);
    } catch (const std::exception& e) {
        window.reset();
        m_dialogs.error(this, QStringLiteral("Übertragungsverlauf"), user_message(e));
        return nullptr;
    }
    window->show();
    return window.release();
}

image_handoff::QrWindow* App::open_qr(const QString& address, QWidget* box_parent)
{
    try {
        return image_handoff::show_qr(this, m_data_folder, address, true, m_preview_options);
    } catch (const std::exception& e) {
        m_dialogs.error(box_parent ? box_parent : this, QStringLiteral("Bilder / QR-Codes"), user_message(e));
        return nullptr;
    }
}

void App::set_test_login(handoff::TestLogin test_login)
{
    m_test_login = std::move(test_login);
}

handoff::LoginContext App::login_context()
{
    return { &m_settings, m_data_folder, [this] { return m_busy; }, &m_dialogs, m_test_login };
}

} // namespace tarvo::app
