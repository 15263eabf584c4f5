#include "main/app.h"

#include "graphics/social_window.h"

namespace tarvo::app {

graphics::SocialWindow* App::open_social()
{
    if (!check(true))
        return nullptr;
    auto* window = new graphics::SocialWindow(m_settings, m_data_folder, collect(), m_dialogs, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

} // namespace tarvo::app
