#include "layout/template_editor.h"

#include "canvas/club_themes.h"
#include "core/errors.h"
#include "layout/editor_panel.h"
#include "layout/editor_preview.h"
#include "ui/accessibility.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/screen_fit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvo::layout {

using namespace Qt::StringLiterals;

const QString TemplateEditor::LIVE_STATUS
    = u"Live-Vorschau · Änderungen werden erst mit „Vorlage speichern“ für Export und Upload übernommen."_s;
const QString TemplateEditor::SAVED_STATUS
    = u"Gespeichert und aktiviert: Diese Vorlage wird für Vorschau, Bildexport und den automatischen Bildupload "
      u"verwendet."_s;

namespace {

// pixels for the frame around a field
constexpr int EDITOR_FIELD_PADDING = 24;

// Sets the loading flag for one scope, so that writing the controls never counts as a user change.
class Loading {
public:
    explicit Loading(bool& flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    ~Loading() { m_flag = m_was; }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

} // namespace

TemplateEditor::TemplateEditor(QWidget* parent, reports::MatchRecord record, Json settings, SaveCallback on_save,
    ui::Dialogs& dialogs, QString mode, QString fmt)
    : QWidget(parent, Qt::Window)
    , m_state(std::move(record), std::move(settings), std::move(mode), std::move(fmt))
    , m_on_save(std::move(on_save))
    , m_dialogs(dialogs)
{
    setObjectName(u"template_editor"_s);
    setWindowTitle(u"Vorlageneditor · "_s + m_state.fmt() + u" · "_s + m_state.mode() + u" · v0.84"_s);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(10, 8, 10, 8);
    v->setSpacing(6);
    v->addWidget(build_top_bar());
    if (canvas::find_mode(m_state.mode()) == canvas::Mode::series)
        v->addWidget(build_page_bar());
    v->addWidget(build_main_area(), 1);
    m_status = new QLabel(this);
    m_status->setObjectName(u"status"_s);
    m_status->setWordWrap(true);
    m_status->setMaximumWidth(1100);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui::mark_status_line(m_status);
    v->addWidget(m_status);
    v->addWidget(build_bottom_bar());

    m_property_timer.setSingleShot(true);
    m_property_timer.setInterval(PROPERTY_DELAY_MS);
    connect(&m_property_timer, &QTimer::timeout, this, [this] { apply_properties(); });
    m_render_timer.setSingleShot(true);
    connect(&m_render_timer, &QTimer::timeout, this, &TemplateEditor::render);

    refresh_choices();
    refresh_tree();
    load_properties();
    render();
    ui::close_on_escape(this);
    ui::make_keyboard_ready(this);
    ui::fit_to_screen(this, { 1320, 900 }, { 1020, 680 });
}

TemplateEditor::~TemplateEditor() = default;

QWidget* TemplateEditor::build_top_bar()
{
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    const QString short_format = m_state.fmt().section(u" · "_s, 0, 0);
    auto* scope
        = new QLabel(QString::number(m_state.count()) + u"er · "_s + short_format + u" · "_s + m_state.mode(), bar);
    scope->setObjectName(u"scope_label"_s);
    scope->setFont(ui::ui_font(12, true));
    h->addWidget(scope);
    h->addWidget(new QLabel(u"  Vorlage:"_s, bar));
    m_choices = new QComboBox(bar);
    m_choices->setObjectName(u"template_list"_s);
    m_choices->setMinimumWidth(ui::chars_wide(m_choices, 28, EDITOR_FIELD_PADDING));
    connect(m_choices, &QComboBox::activated, this, &TemplateEditor::choose_template);
    h->addWidget(m_choices);
    h->addStretch(1);
    m_redo_button = ui::push_button(bar, u"redo_button"_s, u"↷ Wiederholen"_s);
    m_undo_button = ui::push_button(bar, u"undo_button"_s, u"↶ Rückgängig"_s);
    connect(m_redo_button, &QPushButton::clicked, this, &TemplateEditor::redo);
    connect(m_undo_button, &QPushButton::clicked, this, &TemplateEditor::undo);
    h->addWidget(m_redo_button);
    h->addWidget(m_undo_button);
    return bar;
}

QWidget* TemplateEditor::build_page_bar()
{
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(u"Seite bearbeiten:"_s, bar));
    m_pages = new QComboBox(bar);
    m_pages->setObjectName(u"page_list"_s);
    m_pages->setMinimumWidth(ui::chars_wide(m_pages, 26, EDITOR_FIELD_PADDING));
    for (const PageSpec& page : m_state.page_specs())
        m_pages->addItem(page.title);
    connect(m_pages, &QComboBox::activated, this, &TemplateEditor::change_page);
    h->addWidget(m_pages);
    h->addWidget(new QLabel(u"Duellseiten teilen sich eine Vorlage. Berichtsseite im Export optional."_s, bar));
    h->addStretch(1);
    return bar;
}

QWidget* TemplateEditor::build_main_area()
{
    auto* area = new QWidget(this);
    auto* h = new QHBoxLayout(area);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(build_left_column());
    h->addWidget(build_centre(), 1);
    m_panel = new PropertyPanel(area);
    m_panel->setFixedWidth(286);
    connect(m_panel, &PropertyPanel::property_edited, this, &TemplateEditor::schedule_properties);
    connect(m_panel, &PropertyPanel::columns_chosen, this, &TemplateEditor::change_columns);
    connect(m_panel, &PropertyPanel::pick_color, this, &TemplateEditor::pick_color);
    connect(m_panel, &PropertyPanel::theme_edited, this, &TemplateEditor::theme_changed);
    connect(m_panel, &PropertyPanel::pick_theme, this, &TemplateEditor::pick_theme);
    connect(m_panel, &PropertyPanel::reset_theme, this, &TemplateEditor::reset_theme);
    h->addWidget(m_panel);
    return area;
}

QWidget* TemplateEditor::build_left_column()
{
    auto* column = new QWidget(this);
    column->setFixedWidth(235);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(u"Elemente"_s, column);
    heading->setFont(ui::ui_font(11, true));
    v->addWidget(heading);
    m_tree = new QTreeWidget(column);
    m_tree->setObjectName(u"element_tree"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // rows as high as the tallest letters, so the dots of "Ü" are not cut off
    m_tree->setStyleSheet(u"QTreeView::item { padding: 2px 0px; }"_s);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            select_tree(item->data(0, Qt::UserRole).toString());
    });
    v->addWidget(m_tree, 1);

    const std::pair<QString, QString> adds[]
        = { { u"text"_s, u"＋ Text"_s }, { u"rect"_s, u"＋ Fläche"_s }, { u"ellipse"_s, u"＋ Kreis"_s } };
    for (const auto& [kind, text] : adds) {
        auto* b = ui::push_button(column, u"add_"_s + kind, text);
        connect(b, &QPushButton::clicked, this, [this, kind] { add_node(kind); });
        v->addWidget(b);
    }
    auto* paragraph = ui::push_button(column, u"add_paragraph"_s, u"＋ Berichtsabsatz …"_s);
    connect(paragraph, &QPushButton::clicked, this, &TemplateEditor::add_paragraph);
    v->addWidget(paragraph);
    auto* order = new QHBoxLayout;
    auto* front = ui::push_button(column, u"to_front"_s, u"Nach vorn"_s);
    auto* back = ui::push_button(column, u"to_back"_s, u"Nach hinten"_s);
    connect(front, &QPushButton::clicked, this, [this] { reorder(1); });
    connect(back, &QPushButton::clicked, this, [this] { reorder(-1); });
    order->addWidget(front);
    order->addWidget(back);
    v->addLayout(order);
    auto* remove = ui::push_button(column, u"remove_node"_s, u"Eigenes Element entfernen"_s);
    connect(remove, &QPushButton::clicked, this, &TemplateEditor::remove_node);
    v->addWidget(remove);
    return column;
}

QWidget* TemplateEditor::build_centre()
{
    auto* centre = new QWidget(this);
    auto* v = new QVBoxLayout(centre);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(u"Zoom:"_s, centre));
    m_zoom = new QComboBox(centre);
    m_zoom->setObjectName(u"zoom"_s);
    m_zoom->addItems({ u"Einpassen"_s, u"50 %"_s, u"75 %"_s, u"100 %"_s });
    m_zoom->setMinimumWidth(ui::chars_wide(m_zoom, 12, EDITOR_FIELD_PADDING));
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { draw_preview(); });
    bar->addWidget(m_zoom);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(u"Ziehen · Eckpunkt: Größe · Pfeile: 1 px · Umschalt: 10 px"_s, centre));
    bar->addStretch(1);
    v->addLayout(bar);

    m_preview = new PreviewArea(centre);
    PageCanvas* canvas = m_preview->canvas();
    connect(m_preview, &PreviewArea::resized, this, &TemplateEditor::draw_preview);
    connect(canvas, &PageCanvas::pressed, this, &TemplateEditor::press);
    connect(canvas, &PageCanvas::moved, this, &TemplateEditor::motion);
    connect(canvas, &PageCanvas::released, this, &TemplateEditor::release);
    connect(canvas, &PageCanvas::nudged, this, &TemplateEditor::nudge);
    connect(canvas, &PageCanvas::undo_requested, this, &TemplateEditor::undo);
    connect(canvas, &PageCanvas::redo_requested, this, &TemplateEditor::redo);
    v->addWidget(m_preview, 1);
    return centre;
}

QWidget* TemplateEditor::build_bottom_bar()
{
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(u"Name:"_s, bar));
    m_name = new QLineEdit(bar);
    m_name->setObjectName(u"template_name"_s);
    m_name->setFixedWidth(ui::chars_wide(m_name, 30, EDITOR_FIELD_PADDING));
    connect(m_name, &QLineEdit::textChanged, this, &TemplateEditor::name_changed);
    h->addWidget(m_name);
    auto* reset_button = ui::push_button(bar, u"reset_template"_s, u"Standard wiederherstellen"_s);
    connect(reset_button, &QPushButton::clicked, this, &TemplateEditor::reset);
    h->addWidget(reset_button);
    h->addStretch(1);
    auto* copy = ui::push_button(bar, u"save_copy"_s, u"Als Kopie speichern"_s);
    auto* save_button = ui::push_button(bar, u"save_template"_s, u"Vorlage speichern"_s);
    auto* close_button = ui::push_button(bar, u"close_editor"_s, u"Schließen"_s);
    connect(copy, &QPushButton::clicked, this, [this] { save(true); });
    connect(save_button, &QPushButton::clicked, this, [this] { save(false); });
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    h->addWidget(copy);
    h->addWidget(save_button);
    h->addWidget(close_button);
    return bar;
}

PageCanvas* TemplateEditor::canvas() const
{
    return m_preview->canvas();
}

QString TemplateEditor::status() const
{
    return m_status->text();
}

void TemplateEditor::set_status(const QString& text)
{
    ui::set_status(m_status, text);
}

void TemplateEditor::refresh_choices()
{
    const Loading loading(m_loading);
    m_choices->clear();
    for (const TemplateChoice& c : m_state.choices())
        m_choices->addItem(c.name);
    m_choices->setCurrentIndex(m_state.choice_index());
}

void TemplateEditor::refresh_tree()
{
    const Loading loading(m_loading);
    m_tree->clear();
    QTreeWidgetItem* current = nullptr;
    for (const TreeRow& row : m_state.tree_rows()) {
        auto* item = new QTreeWidgetItem(m_tree, { row.text });
        item->setData(0, Qt::UserRole, row.id);
        if (row.id == m_state.selected())
            current = item;
    }
    if (current) {
        m_tree->setCurrentItem(current);
        m_tree->scrollToItem(current);
    }
}

void TemplateEditor::load_properties()
{
    const Loading loading(m_loading);
    m_panel->show_fields(m_state.properties(), m_state.heading(), m_state.block_selected(), m_state.columns());
    QMap<QString, QString> theme;
    for (const QString& key : THEME_KEYS)
        theme[key] = m_state.theme_value(key);
    m_panel->show_theme(theme);
    m_name->setText(qstr(m_state.tmpl().value("name", Json(""))));
    m_name->setCursorPosition(0); // a long name shows its beginning
}

void TemplateEditor::sync()
{
    refresh_tree();
    load_properties();
    draw_selection();
    schedule_render();
    update_undo_buttons();
}

void TemplateEditor::update_undo_buttons()
{
    m_undo_button->setEnabled(!m_state.undo_stack().empty());
    m_redo_button->setEnabled(!m_state.redo_stack().empty());
}

void TemplateEditor::set_property_text(const QString& key, const QString& text)
{
    m_panel->set_field_text(key, text);
}

void TemplateEditor::schedule_properties()
{
    if (m_loading)
        return;
    m_property_timer.start();
}

void TemplateEditor::cancel_properties()
{
    m_property_timer.stop();
}

bool TemplateEditor::apply_properties()
{
    cancel_properties();
    try {
        if (m_state.apply_properties(m_panel->fields())) {
            refresh_tree(); // a label or the hidden mark may have changed
            draw_selection();
            schedule_render();
            update_undo_buttons();
        }
        return true;
    } catch (const std::exception& e) {
        set_status(u"Eingabe prüfen: "_s + user_message(e));
    }
    return false;
}

void TemplateEditor::select_tree(const QString& id)
{
    if (m_loading || id.isEmpty() || id == m_state.selected())
        return;
    if (!apply_properties()) {
        // back to the row whose values stand in the panel
        const Loading loading(m_loading);
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            if (m_tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == m_state.selected())
                m_tree->setCurrentItem(m_tree->topLevelItem(i));
        return;
    }
    m_state.select(id);
    load_properties();
    draw_preview();
}

void TemplateEditor::change_columns(int columns)
{
    if (!apply_properties()) {
        load_properties();
        return;
    }
    try {
        if (m_state.change_columns(columns))
            sync();
    } catch (const std::exception& e) {
        set_status(user_message(e));
        load_properties();
    }
}

void TemplateEditor::name_changed(const QString& text)
{
    if (m_loading)
        return;
    m_state.set_name(text);
    update_undo_buttons();
}

void TemplateEditor::pick_color()
{
    if (m_state.block_selected())
        return;
    const QColor initial = QColor::fromString(m_panel->fields().value(u"color"_s).text.trimmed());
    const std::optional<QColor> chosen
        = m_dialogs.choose_colour(this, u"Farbe auswählen"_s, initial.isValid() ? initial : QColor(Qt::white));
    if (chosen)
        m_panel->set_field_text(u"color"_s, chosen->name(QColor::HexRgb));
}

void TemplateEditor::pick_theme(const QString& key)
{
    const QColor initial = QColor::fromString(m_state.theme_value(key).trimmed());
    const std::optional<QColor> chosen
        = m_dialogs.choose_colour(this, u"Farbe auswählen"_s, initial.isValid() ? initial : QColor(Qt::white));
    if (chosen)
        m_panel->set_theme_text(key, chosen->name(QColor::HexRgb));
}

void TemplateEditor::theme_changed(const QString& key)
{
    if (m_loading)
        return;
    try {
        if (m_state.set_theme(key, m_panel->theme().value(key))) {
            schedule_render();
            update_undo_buttons();
        }
    } catch (const std::exception& e) {
        set_status(user_message(e));
    }
}

void TemplateEditor::reset_theme()
{
    m_state.reset_theme();
    load_properties();
    schedule_render();
    update_undo_buttons();
}

} // namespace tarvo::layout
