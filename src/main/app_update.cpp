#include "main/app.h"

#include "update/update_window.h"

namespace tarvo::app {

update::UpdateWindow* App::open_updates()
{
    auto* window = new update::UpdateWindow(this, m_dialogs, [this] { return m_busy; });
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

} // namespace tarvo::app
