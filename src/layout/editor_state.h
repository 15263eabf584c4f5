#pragma once

#include "core/json_form.h"
#include "layout/page_presets.h"
#include "layout/template_renderer.h"
#include "reports/match_record.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace tarvo::layout {

// The id under which the editor selects the duel block.
inline const QString BLOCK_ID = QStringLiteral("@block");

// The property panel's keys, top to bottom.
extern const QStringList PROPERTY_KEYS;

// The label a property row shows, "X (px)" for "x".
QString property_label(const QString& key);

// The colour tab's keys, top to bottom.
extern const QStringList THEME_KEYS;

// One row of the property panel as the controls show it.
struct PropertyField {
    QString text; // spin boxes, lists and the entry
    bool checked = false; // check boxes
    bool enabled = false;
};
using PropertyFields = QMap<QString, PropertyField>;

// One row of the element tree.
struct TreeRow {
    QString id;
    QString text;
};

// One entry of the template list: no id for "Originalvorlage".
struct TemplateChoice {
    std::optional<QString> id;
    QString name;
};

// One outline of the selection in template pixels; `index` is the duel block's repetition.
struct SelectionBox {
    int index = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// What a save hands to the outside before the editor takes it over.
struct PendingSave {
    QString key; // the template id written
    Json updated; // the graphic settings with the template stored and activated
};

// The template editor's state and every change it makes to the edited template, without widgets:
// the window shows it and turns the user's actions into these calls.
class EditorState {
public:
    static constexpr int UNDO_LIMIT = 60;

    EditorState(reports::MatchRecord data, Json settings, QString mode = MAIN_MODE, QString fmt = MAIN_FORMAT);

    const reports::MatchRecord& data() const { return m_data; }
    const Json& settings() const { return m_settings; }
    int count() const { return m_count; }
    const QString& mode() const { return m_mode; }
    const QString& fmt() const { return m_fmt; }
    const QList<PageSpec>& page_specs() const { return m_page_specs; }
    int page_index() const { return m_page_index; }
    PageRole role() const { return m_role; }
    int row_start() const { return m_row_start; }
    const QString& scope() const { return m_scope; }
    const Json& tmpl() const { return m_template; }
    const std::optional<QString>& active_id() const { return m_active_id; }
    const std::deque<Json>& undo_stack() const { return m_undo; }
    const std::deque<Json>& redo_stack() const { return m_redo; }
    const QString& selected() const { return m_selected; }
    int instance() const { return m_instance; }
    bool dragging() const { return m_drag.has_value(); }

    // The selected element: the block map or the selected node (null when neither exists).
    const Json& target() const;
    bool block_selected() const { return m_selected == BLOCK_ID; }

    // Pushes a copy of `old` (default: the template) onto the undo stack, keeps the newest 60, clears redo.
    void checkpoint(const std::optional<Json>& old = std::nullopt);

    // True when the template differs from the one last loaded or saved (always after a list choice).
    bool changed() const;

    // Template list: "Originalvorlage", then the stored templates of this scope; and the entry to select.
    QList<TemplateChoice> choices() const;
    int choice_index() const;

    // Element tree rows; a selection that is no row falls back to the first row.
    QList<TreeRow> tree_rows();

    // Selects a tree row or a node; the first repetition becomes the highlighted one.
    void select(const QString& id);

    // Panel contents for the selection, its heading and the block's column count.
    PropertyFields properties() const;
    QString heading() const;
    int columns() const;

    // Applies the panel: true when the template changed (one undo step). InputError for a value that is
    // no number or a template that no longer validates; the template then stays as it was.
    bool apply_properties(const PropertyFields& fields);

    // Re-cuts the duel block grid; true when it changed. InputError when it does not fit.
    bool change_columns(int columns);

    // Stores the name; true when it differed (every change is one undo step).
    bool set_name(const QString& name);

    // The colour tab: the template's own value, else the settings', else the default.
    QString theme_value(const QString& key) const;
    static bool valid_theme_value(const QString& key, const QString& text);
    // True when the value changed; InputError for an invalid colour or transparency.
    bool set_theme(const QString& key, const QString& text);
    void reset_theme();

    // Outlines of the selection: one per repetition for the block and duel nodes.
    QList<SelectionBox> selection_boxes() const;

    // The lenient render of the edited page; keeps its regions for hit tests.
    Rendered render();
    void take_regions(QList<Region> regions) { m_regions = std::move(regions); }
    const QList<Region>& regions() const { return m_regions; }

    // Pointer at a template position; `scale` is screen pixels per template pixel. True when the press
    // grabbed something (which is then selected).
    bool press(QPointF p, double scale);
    // True when the drag changed the template.
    bool motion(QPointF p);
    // Ends a drag; true when it changed the template (the whole drag is one undo step).
    bool release();
    // Arrow keys: moves the selection by dx, dy times step, always one undo step.
    void nudge(int dx, int dy, int step);

    bool undo();
    bool redo();

    // "＋ Text", "＋ Fläche", "＋ Kreis": kind "text", "rect" or "ellipse"; the new node is selected.
    void add_node(const QString& kind);
    // A report paragraph node: the whole report without index, else paragraph `index` from 0.
    void add_report_node(std::optional<int> index);
    // False (and nothing changes) for the block and built-in nodes.
    bool remove_node();
    // Swaps the selected node with its neighbour; false at either end and for the block.
    bool reorder(int delta);
    // The built-in template of the scope, one undo step.
    void reset();
    // Another page of the "Detailserie": its template and a fresh undo history.
    void change_page(int index);
    // A stored template or, without id, the built-in one; counts as changed until saved.
    void choose_template(const std::optional<QString>& id);

    // Checks the colour tab's values, the name and a strict trial render, and builds the settings to hand
    // out; InputError with the message to show.
    PendingSave prepare_save(bool copy, const QMap<QString, QString>& theme_values) const;
    // Takes over a save that the outside accepted.
    void commit_save(const PendingSave& save);

private:
    static QString number_or_text(const Json& value);
    Json& target_mut();
    void load_page(int index);
    Json& block_mut() { return m_template["block"]; }

    struct Drag {
        QPointF start;
        Json snapshot;
        bool resize = false;
    };

    reports::MatchRecord m_data;
    Json m_settings;
    int m_count = 0;
    QString m_mode;
    QString m_fmt;
    QList<PageSpec> m_page_specs;
    int m_page_index = 0;
    PageRole m_role = PageRole::single;
    int m_row_start = 0;
    QString m_scope;
    Json m_template;
    std::optional<QString> m_active_id;
    std::optional<Json> m_saved;
    std::deque<Json> m_undo;
    std::deque<Json> m_redo;
    QString m_selected = BLOCK_ID;
    int m_instance = 0;
    std::optional<Drag> m_drag;
    QList<Region> m_regions;
};

// Number texts of the panel: shortest form with a decimal comma ("12,5", "100"); a "," or "." reads as
// the decimal point. InputError naming the text when it is no number.
QString number_text(const Json& value);
double read_number(const QString& text);

// "custom_" followed by 10 random hexadecimal digits; a template id of 32.
QString new_node_id();
QString new_template_id();

} // namespace tarvo::layout
