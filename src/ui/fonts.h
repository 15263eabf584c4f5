#pragma once

#include <QFont>

#include <thread>

class QWidget;

namespace tarvo::ui {

// "Segoe UI" at the given size where that font is installed, else the system's sans-serif.
QFont ui_font(int point_size, bool bold = false);

// The width of `chars` average characters in the widget's font, plus `padding` pixels for the frame.
int chars_wide(const QWidget* widget, int chars, int padding);

// Fills Qt's font database on a thread of its own while the first window is built: the first text
// would otherwise fill it on the GUI thread (on Linux fontconfig lists every installed font), and
// the window's first paint would wait for it. Made once the application exists; the destructor
// waits for the thread, before the application ends.
class FontDatabaseLoad {
public:
    FontDatabaseLoad();
    ~FontDatabaseLoad();
    FontDatabaseLoad(const FontDatabaseLoad&) = delete;
    FontDatabaseLoad& operator=(const FontDatabaseLoad&) = delete;

private:
    std::thread m_thread;
};

} // namespace tarvo::ui
