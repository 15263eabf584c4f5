#pragma once

#include <QFont>

class QApplication;
class QLabel;

namespace tarvo::ui {

// How many pixels the dots of "Ä", "Ö" and "Ü" reach above the line that `font` reserves
// (0 where the font's ascent covers them, as with Segoe UI; 2 px with DejaVu Sans at 9 pt).
int accent_overflow(const QFont& font);

// Gives `label` that much room above its text, whatever top margin it already has of its own.
void fit_accents(QLabel* label);

// From now on every label of the program gets its room when it is polished and when its font
// changes, so a label exactly one line high never cuts the dots off a capital umlaut.
void keep_accents_visible(QApplication& application);

} // namespace tarvo::ui
