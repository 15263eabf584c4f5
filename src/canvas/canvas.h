#pragma once

#include "core/json_form.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace tarvo::canvas {

// The one colour parser of the renderer and the editor: "#RRGGBB" and every form QColor reads
// ("#RGB", SVG colour names, ...). The result is opaque. InputError naming the text otherwise.
QColor parse_color(const QString& text);

// True when parse_color would accept the text.
bool is_color(const QString& text);

// Nearest integer, a value exactly halfway going to the even neighbour (2.5 -> 2, 3.5 -> 4).
int round_half_even(double value);

// The drawing context of one image: size, settings, the five palette colours and the canvas.
class Graphic {
public:
    // settings: merged graphic settings; InputError for an unreadable colour or transparency.
    Graphic(QSize size, const Json& settings);

    int w = 0;
    int h = 0;
    Json settings;
    QColor bg; // "@background"
    QColor fg; // "@text"
    QColor ac; // "@accent"
    QImage im; // Format_RGB32, w x h, filled with bg
    QColor panel; // "@panel": background and secondary mixed by the transparency
    QColor muted; // "@muted": 0.35 background + 0.65 text, truncated

    // The colour of a palette reference ("@text", "@muted", "@accent", "@background", "@panel").
    std::optional<QColor> palette(const QString& reference) const;

    // A node colour: a palette reference or a colour text (InputError if neither).
    QColor color(const QString& value) const;

    // The face at `size` pixels em size; PlatformError when its font file cannot be loaded.
    static QFont font(int size, bool bold = false);
};

// The font files in use: Segoe UI from the Windows font folder on Windows, Open Sans elsewhere.
QString font_file(bool bold);

// The panel colour of background/secondary at transparency t (0..100), each channel rounded
// half to even; exposed for the editor's swatches.
QColor panel_color(const QColor& background, const QColor& secondary, double transparency);

// The muted colour: each channel background * 0.35 + text * 0.65, truncated.
QColor muted_color(const QColor& background, const QColor& text);

} // namespace tarvo::canvas
