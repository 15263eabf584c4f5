#pragma once

#include <QFont>

class QWidget;

namespace tarvo::ui {

// "Segoe UI" at the given size where that font is installed, else the system's sans-serif.
QFont ui_font(int point_size, bool bold = false);

// The width of `chars` average characters in the widget's font, plus `padding` pixels for the frame.
int chars_wide(const QWidget* widget, int chars, int padding);

} // namespace tarvo::ui
