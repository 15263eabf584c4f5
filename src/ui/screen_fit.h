#pragma once

#include <QSize>

class QWidget;

namespace tarvo::ui {

// Room the window manager's frame takes around a window (title bar and borders), in logical pixels.
inline constexpr QSize FRAME_ROOM { 16, 40 };

// The largest client size of a window on its screen: the work area (without the taskbar) less
// the frame; the screen of `window` (or of its parent), else the primary screen.
QSize available_size(const QWidget* window);

// Sets the window's minimum and initial size, each at most available_size(): on a small screen the
// window takes the available size, on a larger one the given sizes stay.
void fit_to_screen(QWidget* window, QSize size, QSize minimum);

// Raises the window to `height` (at most the available height) when it is lower; sets the minimum
// height to `minimum_height` (at most the available height).
void raise_to_height(QWidget* window, int width, int height, int minimum_width, int minimum_height);

} // namespace tarvo::ui
