#pragma once

#include "core/json_form.h"
#include "http/http.h"
#include "store/history.h"
#include "ui/event_queue.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarvo::ui {
class Poller;
}

namespace tarvo::image_handoff {

// A finished preview download: the selection it belongs to, and the picture or the message.
struct PreviewResult {
    int generation = 0;
    QImage image;
    QString message;
};

// Lists confirmed uploads and shows the chosen one's QR code, address and a preview that is
// downloaded in the background. Deletes itself when closed.
class QrWindow : public QWidget {
    Q_OBJECT
public:
    QrWindow(QWidget* parent, QList<store::HistoryEntry> entries, const QString& address, bool load_preview,
        http::HttpOptions http);

    // Selects entry `index` as the user would and runs the selection.
    void select(int index);
    // Takes the finished downloads now, as the 150 ms poll does.
    void poll();

    int generation() const { return m_generation; }
    QString link() const;
    const QList<store::HistoryEntry>& entries() const { return m_entries; }

    // "Bild im Browser öffnen" and "Bildlink kopieren".
    void open_link() const;
    void copy_link() const;

private:
    void build();
    void run_selection();
    void show_result(const PreviewResult& result);

    QList<store::HistoryEntry> m_entries;
    bool m_load_preview;
    http::HttpOptions m_http;
    int m_generation = 0;
    std::shared_ptr<ui::EventQueue<PreviewResult>> m_results;
    ui::Poller* m_poller = nullptr;

    QComboBox* m_selector = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_link = nullptr;
};

// Opens a new QR window over `parent` for the confirmed uploads in the history of `data_folder`.
// A given address is checked first (InputError "Keine gültige TARVO-Bildadresse.", no window) and
// listed in front as "Aktuelles Bild" unless the history has it; it is selected. With
// load_preview false nothing is downloaded. `http` may add trust in a test CA and steer the
// connection; it never turns verification off. Errors reading the history pass through.
QrWindow* show_qr(QWidget* parent, const QString& data_folder, const QString& address = {}, bool load_preview = true,
    const http::HttpOptions& http = {});

} // namespace tarvo::image_handoff
