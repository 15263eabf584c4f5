#pragma once

#include <QFont>

namespace tarvo::ui {

// "Segoe UI" at the given size where that font is installed, else the system's sans-serif.
QFont ui_font(int point_size, bool bold = false);

} // namespace tarvo::ui
