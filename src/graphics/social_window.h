#pragma once

#include "core/json_form.h"
#include "graphics/render_worker.h"
#include "graphics/social_design.h"
#include "reports/match_record.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

class QCheckBox;
class QGridLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace tarvo::ui {
class Dialogs;
class Poller;
} // namespace tarvo::ui

namespace tarvo::layout {
class TemplateEditor;
}

namespace tarvo::graphics {

// The window in which the user designs, previews, stores and exports the graphics of one match.
// `program_settings` is the main window's live settings map: this window changes its own keys
// (`social`, `club_themes`, `social_drafts`, `export_folder`) and writes the whole map to
// "settings.json" in `data_folder`, so the keys of other windows survive.
class SocialWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int RENDER_DELAY_MS = 400;

    // Builds the window and renders at once, so that images() holds the pages on return.
    SocialWindow(store::Settings& program_settings, QString data_folder, reports::MatchRecord record,
        ui::Dialogs& dialogs, QWidget* parent = nullptr);
    ~SocialWindow() override;

    // The graphic settings handed to the renderer, the exporter and the template editor.
    Json current() const;
    const QList<QImage>& images() const { return m_images; }
    int page() const { return m_page; }
    QString mode() const;
    QString format() const;
    QString post_text() const;
    QString info() const;

    // A design value (one of DESIGN_KEYS) as its control shows it.
    QString value(const QString& key) const;

    // A change scheduled a render that has not reached the preview yet.
    bool render_scheduled() const { return m_pending.isActive() || m_waiting_serial != 0; }

Q_SIGNALS:
    // A render finished (successfully or not) and the preview shows its outcome.
    void rendered();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Cancels a scheduled re-render and schedules one RENDER_DELAY_MS ahead.
    void schedule();
    // Renders now on the GUI thread (construction, after a template save).
    void refresh();
    // Shows the current page scaled to the preview.
    void show_page();
    void move_page(int delta);
    void select_club(const QString& club);
    void choose_logo();
    void choose_color(const QString& key);
    // "Alle Einstellungen / Vereinsvorlage speichern"; true when stored.
    bool save();
    void reset_text();
    void copy_text();
    // "Bilder und Text exportieren …"; the created folder, or empty when nothing was exported.
    QString export_images();
    // "Vorlage bearbeiten … · gewählte Darstellung": the editor, modal over this window.
    layout::TemplateEditor* edit_template();

    // Writes a design value (one of DESIGN_KEYS) into its control, as a club preset or a stored theme does.
    void set_value(const QString& key, const QString& text);
    void set_mode(const QString& mode);
    void set_format(const QString& format);

    QWidget* build_design_column();
    QWidget* build_preview_area();
    QLineEdit* color_row(QWidget* parent, QGridLayout* grid, int row, const QString& label, const QString& key);
    void take_result(const RenderResult& result);
    void update_report_box();
    // A changed sender rewrites the post text while it is still the generated one.
    void follow_sender();
    // The design as it would be stored; unsaved() compares it and the post text with the last stored ones.
    QString design_state() const;
    bool unsaved() const { return design_state() != m_stored_design || post_text() != m_stored_text; }
    void mark_stored();

    store::Settings& m_program_settings;
    QString m_data_folder;
    reports::MatchRecord m_data;
    ui::Dialogs& m_dialogs;
    Json m_working;
    QString m_identity;
    QList<QImage> m_images;
    int m_page = 0;
    bool m_loading = false;
    QString m_generated_text; // the post text as last generated from the match
    QString m_stored_design; // as last stored, or as the window opened
    QString m_stored_text;
    bool m_show_pending = false;
    QTimer m_pending;

    std::shared_ptr<RenderWorker::Queue> m_results;
    std::unique_ptr<RenderWorker> m_worker;
    ui::Poller* m_poller = nullptr;
    std::uint64_t m_serial = 0; // of the newest render asked for
    std::uint64_t m_waiting_serial = 0; // of a background render not yet shown, or 0

    QComboBox* m_sender = nullptr;
    QLineEdit* m_title = nullptr;
    QMap<QString, QLineEdit*> m_colors;
    QSpinBox* m_transparency = nullptr;
    QString m_logo;
    QComboBox* m_mode = nullptr;
    QComboBox* m_format = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_info = nullptr;
    QCheckBox* m_include_report = nullptr;
    QLabel* m_preview = nullptr;
};

} // namespace tarvo::graphics
