#pragma once

#include "core/json_form.h"
#include "layout/editor_state.h"
#include "reports/match_record.h"

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tarvo::ui {
class Dialogs;
}

namespace tarvo::layout {

class PageCanvas;
class PreviewArea;
class PropertyPanel;

// Receives the updated graphic settings after each save; an error it raises fails the save.
using SaveCallback = std::function<void(const Json& updated)>;

// The visual editor for the layout template of one page scope: live preview with selection, drag,
// resize and nudges, element tree, property panel, colour tab, undo and redo, own elements, saving.
// The window is thin: every change of the template happens in EditorState.
class TemplateEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int PROPERTY_DELAY_MS = 350;
    static constexpr int RENDER_DELAY_MS = 100;
    static const QString LIVE_STATUS;
    static const QString SAVED_STATUS;

    TemplateEditor(QWidget* parent, reports::MatchRecord record, Json settings, SaveCallback on_save,
        ui::Dialogs& dialogs, QString mode = MAIN_MODE, QString fmt = MAIN_FORMAT);
    ~TemplateEditor() override;

    EditorState& state() { return m_state; }
    const EditorState& state() const { return m_state; }
    PropertyPanel* panel() const { return m_panel; }
    PageCanvas* canvas() const;
    QString status() const;
    const QImage& image() const { return m_image; }
    double scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }

    bool property_scheduled() const { return m_property_timer.isActive(); }
    bool render_scheduled() const { return m_render_timer.isActive(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // the self-test types into the panel, applies, undoes and saves as a user would
    friend void run_self_test(TemplateEditor& editor);

    // Sets a panel field as typing would (the delayed apply is scheduled).
    void set_property_text(const QString& key, const QString& text);
    // Applies the panel now; false (status line says why) when a value is not accepted.
    bool apply_properties();
    void schedule_properties();
    void cancel_properties();

    // Renders the page now (the delayed render's work).
    void render();
    void schedule_render();
    // Fits the last rendered page into the canvas and draws the selection.
    void draw_preview();
    // Template position of a canvas position.
    QPointF point(QPointF canvas) const;

    void select_tree(const QString& id);
    void change_columns(int columns);
    void press(QPointF canvas);
    void motion(QPointF canvas);
    void release(QPointF canvas);
    void nudge(int dx, int dy, bool shift);
    void undo();
    void redo();

    void add_node(const QString& kind);
    void add_paragraph();
    void add_report_node(std::optional<int> index);
    void remove_node();
    void reorder(int delta);
    void reset();
    void change_page(int index);
    void choose_template(int index);
    // "Vorlage speichern" / "Als Kopie speichern": true when saved.
    bool save(bool copy = false);
    // True when the template may be left (unchanged, saved, or the changes dropped).
    bool discard_or_save();

    QWidget* build_top_bar();
    QWidget* build_page_bar();
    QWidget* build_main_area();
    QWidget* build_left_column();
    QWidget* build_centre();
    QWidget* build_bottom_bar();
    void refresh_choices();
    void refresh_tree();
    void load_properties();
    void sync();
    void draw_selection();
    void update_undo_buttons();
    void name_changed(const QString& text);
    void pick_color();
    void pick_theme(const QString& key);
    void theme_changed(const QString& key);
    void reset_theme();
    void set_status(const QString& text);

    EditorState m_state;
    SaveCallback m_on_save;
    ui::Dialogs& m_dialogs;
    bool m_loading = false;
    QTimer m_property_timer;
    QTimer m_render_timer;

    QImage m_image; // the last rendered page
    Json m_rendered; // the template it shows
    bool m_refined = false; // the preview is the Lanczos one, not the quick one of a drag
    QImage m_scaled; // the page as the canvas shows it
    qint64 m_scaled_source = 0; // cache key of the page it was scaled from
    double m_scale = 0.35;
    QPointF m_offset;

    QComboBox* m_choices = nullptr;
    QPushButton* m_undo_button = nullptr;
    QPushButton* m_redo_button = nullptr;
    QComboBox* m_pages = nullptr;
    QTreeWidget* m_tree = nullptr;
    PropertyPanel* m_panel = nullptr;
    QComboBox* m_zoom = nullptr;
    PreviewArea* m_preview = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_name = nullptr;
};

// The self-test's drive of an open editor: moves the duel block by one pixel through the panel, undoes
// it and saves. OperationError naming what did not hold.
void run_self_test(TemplateEditor& editor);

} // namespace tarvo::layout
