#pragma once

#include <QKeySequence>
#include <QString>
#include <Qt>

class QWidget;

namespace tarvo::test {

// Drives a shown window as a keyboard user does: the window is made active first, since shortcuts
// only work in the active window.
void activate(QWidget* window);

// Presses a key or key combination in the window (or the widget that has the focus in it).
void press(QWidget* window, QKeySequence keys);

// Alt with the mnemonic of the button, check box or label that shows `text` (without "&"); fails
// the test when the window has no such control or it has no mnemonic.
void press_mnemonic(QWidget* window, const QString& text);

// Types text into the focused widget.
void type(QWidget* window, const QString& text);

} // namespace tarvo::test
