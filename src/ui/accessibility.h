#pragma once

#include <QString>

#include <functional>

class QAccessibleEvent;
class QLabel;
class QWidget;

namespace tarvo::ui {

// Exposes a label as its window's status line (role status bar, read-only) to assistive technology.
void mark_status_line(QLabel* label);

// Shows a new status or check message and announces it, so a screen reader speaks it unasked.
void set_status(QLabel* label, const QString& text);

// Tells assistive technology that a widget's name changed and should be read out.
void announce(QWidget* widget);

// Where announcements go: to assistive technology through Qt, or to a test's recorder (empty: Qt).
using Announcer = std::function<void(QAccessibleEvent& event)>;
void set_announcer(Announcer announcer);

} // namespace tarvo::ui
