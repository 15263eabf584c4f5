#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace tarvo::ui {

// The text as the user reads it: mnemonic markers removed, "&&" back to "&".
QString plain_text(const QString& text);

// Every widget of `window` (not of windows opened from it) in reading order: layouts top to
// bottom and left to right, grid cells row by row, tab pages and splitter parts in their order.
QList<QWidget*> reading_order(QWidget* window);

// Whether Tab stops at the widget (shown or not): a control of its own, not a part of another one.
bool takes_tab_focus(const QWidget* widget, const QWidget* window);

// Makes a window usable by keyboard and screen reader: a label standing right before an input in
// the same layout becomes its buddy and names it, every button and labelled field gets an Alt
// mnemonic unique among the controls seen together (each tab page apart), text areas pass Tab on,
// and Tab follows reading order. Call again after rebuilding a part of the window; mnemonics given
// before are kept.
void make_keyboard_ready(QWidget* window);

// Esc closes a tool window as it closes a dialog.
void close_on_escape(QWidget* window);

} // namespace tarvo::ui
