#pragma once

#include "store/history.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QComboBox;
class QPlainTextEdit;

namespace tarvo::image_handoff {
class QrWindow;
}

namespace tarvo::app {

class App;

// "Übertragungsverlauf": every handoff of the history as text, newest first, and the confirmed
// upload pictures whose QR code can be shown again. Reads the history once, when it opens.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryWindow(App& app);

    // Reads the folder's history into the window, laying out the text while the file is still being
    // read; throws what store::read_history throws (the window is to be closed then).
    void read(const QString& folder);

    // "QR-Code zum gewählten Bild": the QR window for the selected picture, or null after a box.
    image_handoff::QrWindow* open_selected();

    QPlainTextEdit* text() const { return m_text; }
    QComboBox* images() const { return m_images; } // null without confirmed pictures

private:
    void add_images(QStringList items);

    App& m_app;
    store::History m_history;
    std::vector<const store::HistoryEntry*> m_confirmed; // into m_history
    QPlainTextEdit* m_text = nullptr;
    QComboBox* m_images = nullptr;
};

// The entries as the window lists them: per entry, newest first, "time | status | game", the
// detail and an empty line; the lines of one entry end in QChar::LineSeparator, each entry in '\n'.
QString history_text(const QList<store::HistoryEntry>& entries);
// The drop-down's line of each confirmed picture, newest first: "1: time | game".
QStringList image_items(const std::vector<const store::HistoryEntry*>& confirmed);

} // namespace tarvo::app
