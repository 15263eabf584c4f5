/*
 * Bounds window sizes by the room that available_size() finds on a screen.
 */
#include "ui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tarvo::ui {

QSize available_size(const QWidget* window)
{
    QScreen* screen = nullptr;
    if (window) {
        // A child widget is judged by its top-level window, which decides the screen.
        const QWidget* shown = window->isWindow() || !window->window() ? window : window->window();
        screen = shown->screen();
        if (!screen && shown->parentWidget())
            screen = shown->parentWidget()->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the limit is Qt's largest widget size, so boundedTo() cuts nothing
    // sensible.
    if (!screen)
        return { QWIDGETSIZE_MAX, QWIDGETSIZE_MAX };
    // A work area of 1920 x 1040 leaves 1904 x 1000; a tiny one still gives at least 1 x 1.
    return (screen->availableGeometry().size() - FRAME_ROOM).expandedTo({ 1, 1 });
}

void fit_to_screen(QWidget* window, QSize size, QSize minimum)
{
    const QSize room = available_size(window);
    window->setMinimumSize(minimum.boundedTo(room));
    window->resize(size.boundedTo(room));
}

void raise_to_height(QWidget* window, int width, int height, int minimum_width, int minimum_height)
{
    const QSize room = available_size(window);
    window->setMinimumSize(QSize(minimum_width, minimum_height).boundedTo(room));
    const int wanted = std::min(height, room.height());
    if (window->height() < wanted)
        window->resize(std::min(width, room.width()), wanted);
}

} // namespace tarvo::ui
