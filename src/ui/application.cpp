/*
 * Passes each event through one std::exception barrier, so a failing handler leads to an error box
 * and a false result while the event loop goes on.
 */
#include "ui/application.h"

#include "core/errors.h"

#include <exception>

namespace tarvo::ui {

bool deliver_guarded(const std::function<bool()>& deliver, Dialogs& dialogs, const QString& title)
{
    try {
        return deliver();
    } catch (const std::exception& e) {
        // Without an active window this parent is null.
        dialogs.error(QApplication::activeWindow(), title, user_message(e));
    }
    return false;
}

Application::Application(int& argc, char** argv, QString title)
    : QApplication(argc, argv)
    , m_title(std::move(title))
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    return deliver_guarded([&] { return QApplication::notify(receiver, event); }, m_dialogs, m_title);
}

} // namespace tarvo::ui
