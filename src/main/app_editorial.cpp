#include "main/app.h"

#include "editorial/editorial_window.h"
#include "ui/accessibility.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace tarvo::app {

editorial::EditorialWindow* App::open_editorial()
{
    if (m_busy || !check(true))
        return nullptr;
    auto* window = new editorial::EditorialWindow(collect(), m_dialogs, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &editorial::EditorialWindow::applied, this, [this](const QString& text, const QString& status) {
        if (QPlainTextEdit* area = report())
            area->setPlainText(text);
        ui::set_status(m_status, status);
    });
    return window;
}

} // namespace tarvo::app
