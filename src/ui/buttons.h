#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace tarvo::ui {

// A push button with its object name that Return in a dialog never presses by itself.
QPushButton* push_button(QWidget* parent, const QString& name, const QString& text);

} // namespace tarvo::ui
