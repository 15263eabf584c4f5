#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// One club emblem: outline shape, colours and the short text in its middle.
struct Emblem {
    enum Shape { Circle, Shield, Hexagon, Diamond, RoundedSquare };
    QString file; // file name in resources/Logos; ".jpg" is written as JPEG on a solid ground
    QString initials; // one line, set in the middle
    QString motto; // small second line, may be empty
    QColor accent;
    QColor background;
    Shape shape = Circle;
    int pins = 1; // ninepins drawn above the initials (1 to 3)
};

// Draws the emblem on a transparent square canvas of `size` pixels with the bold face of `font_file`.
QImage draw_emblem(const Emblem& e, int size, const QString& font_file);
