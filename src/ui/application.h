#pragma once

#include "ui/dialogs.h"

#include <QApplication>
#include <QString>

#include <functional>

namespace tarvo::ui {

// Runs one delivery of an event. A failure that no window caught ends here instead of ending the
// program: its message (user_message) goes into an error box titled `title` over the active window,
// and the delivery counts as not handled. Every window catches its own operations; this is the
// last resort, so that unsaved work in the open windows survives.
bool deliver_guarded(const std::function<bool()>& deliver, Dialogs& dialogs, const QString& title);

// The program's QApplication: every event is delivered through deliver_guarded.
class Application : public QApplication {
public:
    Application(int& argc, char** argv, QString title);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QtDialogs m_dialogs;
    QString m_title;
};

} // namespace tarvo::ui
