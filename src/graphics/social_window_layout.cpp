// The social window's widgets: the design column and the preview area.
#include "graphics/social_window.h"

#include "canvas/club_themes.h"
#include "graphics/social.h"
#include "ui/accessibility.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace tarvo::graphics {

using namespace Qt::StringLiterals;

namespace {

// pixels for the frame around a field
constexpr int FIELD_PADDING = 12;

// The object name is set along with the text, so a button can be found with findChild() whatever
// its label says. Auto-default is switched off explicitly: in a dialog such a button would take
// the Return key pressed in a field.
QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

// The names keep the order of canvas::CLUBS. They fill an editable box, so the sender may also be
// a text that is not among them.
QStringList club_names()
{
    QStringList names;
    for (const canvas::Club& club : canvas::CLUBS)
        names.append(club.name);
    return names;
}

// Entry i of the format box is canvas::FORMATS[i], as nothing is sorted or skipped here.
QStringList format_names()
{
    QStringList names;
    for (const canvas::Format& f : canvas::FORMATS)
        names.append(f.name);
    return names;
}

} // namespace

// Creates the controls, stores those needed later in the members and connects them. The members
// are null until this has run, so anything that reads or sets a control has to come after it. The
// change handlers of the design fields return early while m_loading is set, so filling them in
// code under that flag schedules no render. The caller gets the scroll area around the column, not
// the column itself.
QWidget* SocialWindow::build_design_column()
{
    auto* column = new QWidget(this);
    column->setObjectName(u"design_column"_s);
    column->setFixedWidth(410);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(4);

    auto* heading = label(column, u"Gestaltung"_s);
    heading->setFont(ui::ui_font(18, true));
    v->addWidget(heading);
    v->addSpacing(4);

    v->addWidget(label(column, u"Absender"_s));
    m_sender = new QComboBox(column);
    m_sender->setObjectName(u"sender"_s);
    m_sender->setEditable(true);
    // A sender typed by hand stays in the edit field and is not added to the list of clubs.
    m_sender->setInsertPolicy(QComboBox::NoInsert);
    // Filled before the signals are connected: the first entry becomes current here, and that must
    // not count as a change of sender.
    m_sender->addItems(club_names());
    m_sender->setMinimumWidth(ui::chars_wide(m_sender, 43, FIELD_PADDING));
    v->addWidget(m_sender);
    // Fires for typed text, for a picked entry and for text set in code, hence the check of
    // m_loading. The post text is adapted first, then the render is scheduled.
    connect(m_sender, &QComboBox::editTextChanged, this, [this] {
        if (m_loading)
            return;
        follow_sender();
        schedule();
    });
    // Unlike the handler above, this one runs when the user picks an entry, not when code sets
    // one, and also when the same club is picked again. Picking a club therefore goes through
    // select_club(), while typing a letter of its name does not.
    connect(m_sender, &QComboBox::activated, this, [this](int index) {
        if (!m_loading && index >= 0)
            select_club(m_sender->itemText(index));
    });

    v->addWidget(label(column, u"Überschrift"_s));
    m_title = new QLineEdit(column);
    m_title->setObjectName(u"title"_s);
    v->addWidget(m_title);
    // Every keystroke calls schedule(), which drops the render still pending. With keys at 0, 200
    // and 350 ms and a delay of 400 ms, one render starts at about 750 ms.
    connect(m_title, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
            schedule();
    });

    auto* own_logo = button(column, u"logo_button"_s, u"Eigenes Logo auswählen …"_s);
    connect(own_logo, &QPushButton::clicked, this, &SocialWindow::choose_logo);
    auto* default_logo = button(column, u"default_logo_button"_s, u"Standardlogo verwenden"_s);
    connect(default_logo, &QPushButton::clicked, this, [this] { set_value(u"logo"_s, QString()); });
    v->addSpacing(4);
    v->addWidget(own_logo);
    v->addWidget(default_logo);
    v->addSpacing(4);

    auto* colors = new QGridLayout;
    colors->setHorizontalSpacing(8);
    colors->setVerticalSpacing(4);
    // The last argument is the design key: it becomes the field's object name and its key in
    // m_colors, so it has to match the key used by value() and set_value().
    color_row(column, colors, 0, u"Hintergrund"_s, u"background"_s);
    color_row(column, colors, 1, u"Textfarbe"_s, u"text"_s);
    color_row(column, colors, 2, u"Akzentfarbe"_s, u"accent"_s);
    color_row(column, colors, 3, u"2. Hintergrund"_s, u"secondary"_s);
    // color_row() fills columns 0 to 2. The empty column 3 takes the spare width and keeps the
    // fields and buttons together on the left.
    colors->setColumnStretch(3, 1);
    v->addLayout(colors);

    auto* transparency_row = new QHBoxLayout;
    transparency_row->addWidget(label(column, u"Transparenz 2. Hintergrund (%)"_s));
    m_transparency = new QSpinBox(column);
    m_transparency->setObjectName(u"transparency"_s);
    // The spin box clamps to this range, so a stored value of 130 would show as 100.
    m_transparency->setRange(0, 100);
    m_transparency->setFixedWidth(ui::chars_wide(m_transparency, 5, FIELD_PADDING) + 24);
    transparency_row->addWidget(m_transparency);
    transparency_row->addStretch(1);
    v->addLayout(transparency_row);
    connect(m_transparency, &QSpinBox::valueChanged, this, [this] {
        if (!m_loading)
            schedule();
    });

    auto* save_button = button(column, u"save_button"_s, u"Alle Einstellungen / Vereinsvorlage speichern"_s);
    connect(save_button, &QPushButton::clicked, this, [this] { save(); });
    v->addSpacing(4);
    v->addWidget(save_button);
    v->addSpacing(4);

    v->addWidget(label(column, u"Darstellung"_s));
    m_mode = new QComboBox(column);
    m_mode->setObjectName(u"mode"_s);
    m_mode->addItems(canvas::MODES);
    m_mode->setMinimumWidth(ui::chars_wide(m_mode, 40, FIELD_PADDING));
    v->addWidget(m_mode);
    v->addWidget(label(column, u"Format"_s));
    m_format = new QComboBox(column);
    m_format->setObjectName(u"format"_s);
    m_format->addItems(format_names());
    v->addWidget(m_format);
    // Both boxes are filled by now, so their first selection starts no render. One handler serves
    // both, and the report box is brought up to date before the render is scheduled.
    for (QComboBox* box : { m_mode, m_format })
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (m_loading)
                return;
            update_report_box();
            schedule();
        });
    v->addSpacing(4);

    v->addWidget(label(column, u"Beitragstext · frei editierbar"_s));
    // No change signal is connected here: editing the post text schedules no render, unlike the
    // design fields above.
    m_text = new QPlainTextEdit(column);
    m_text->setObjectName(u"post_text"_s);
    m_text->setFont(ui::ui_font(10));
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // it takes the column's free height (five lines and more in the given window size); on a low
    // screen it gives way down to two lines before the column has to scroll any button out of view
    m_text->setMinimumHeight(m_text->fontMetrics().lineSpacing() * 2 + 12);
    v->addWidget(m_text, 1);

    auto* reset = button(column, u"reset_text_button"_s, u"Text aus Spieldaten neu erstellen"_s);
    connect(reset, &QPushButton::clicked, this, &SocialWindow::reset_text);
    auto* copy = button(column, u"copy_button"_s, u"Text kopieren"_s);
    connect(copy, &QPushButton::clicked, this, &SocialWindow::copy_text);
    auto* export_button = button(column, u"export_button"_s, u"Bilder und Text exportieren …"_s);
    connect(export_button, &QPushButton::clicked, this, [this] { export_images(); });
    v->addWidget(reset);
    v->addWidget(copy);
    v->addWidget(export_button);

    // on a low screen the column scrolls; on a high one it fills the window's height
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"design_scroll"_s);
    // The scroll area takes ownership of the column, which was created as a child of the window.
    scroll->setWidget(column);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the vertical scroll bar is added to the column's 410 pixels, for example 427 with a
    // bar of 17. Without it the bar would cover the right edge, which cannot be scrolled into view
    // with the horizontal bar off.
    scroll->setFixedWidth(column->width() + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return scroll;
}

// Adds one row of name, text field and button to the grid and registers the field in m_colors,
// through which it is reached later; build_design_column() ignores the returned pointer.
QLineEdit* SocialWindow::color_row(QWidget* parent, QGridLayout* grid, int row, const QString& text, const QString& key)
{
    auto* name = label(parent, text);
    name->setMinimumWidth(ui::chars_wide(name, 15, FIELD_PADDING));
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(key);
    entry->setFixedWidth(ui::chars_wide(entry, 10, FIELD_PADDING));
    // The key "accent" gives the field the name "accent" and its button "accent_button".
    auto* choose = button(parent, key + u"_button"_s, u"Wählen"_s);
    choose->setAccessibleName(text + u" wählen"_s); // four buttons read the same; the name says which
    // The key is captured by value: the parameter refers to a temporary of the caller that is gone
    // by the time the button is clicked.
    connect(choose, &QPushButton::clicked, this, [this, key] { choose_color(key); });
    // Half-typed colours arrive here too, so what gets rendered may be an incomplete value if the
    // user pauses longer than the delay.
    connect(entry, &QLineEdit::textChanged, this, [this] {
        if (!m_loading)
            schedule();
    });
    grid->addWidget(name, row, 0);
    grid->addWidget(entry, row, 1);
    grid->addWidget(choose, row, 2);
    m_colors[key] = entry;
    return entry;
}

// Builds the status text, the template button, the report box, the preview and the paging buttons.
// As in the design column, the members set here are null before the call.
QWidget* SocialWindow::build_preview_area()
{
    auto* area = new QWidget(this);
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(12, 12, 12, 12);

    m_info = label(area, {});
    m_info->setObjectName(u"info"_s);
    m_info->setWordWrap(true);
    m_info->setMaximumWidth(620);
    // Lets the user mark and copy a message.
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui::mark_status_line(m_info);
    v->addWidget(m_info);

    auto* edit = button(area, u"edit_template_button"_s, u"Vorlage bearbeiten … · gewählte Darstellung"_s);
    connect(edit, &QPushButton::clicked, this, [this] { edit_template(); });
    v->addWidget(edit, 0, Qt::AlignRight);

    m_include_report = new QCheckBox(u"Detailserie: redaktionellen Bericht als letztes Bild anfügen"_s, area);
    m_include_report->setObjectName(u"include_report"_s);
    // toggled also fires when code sets the box, so m_loading is checked here as well.
    connect(m_include_report, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            schedule();
    });
    v->addWidget(m_include_report, 0, Qt::AlignRight);

    m_preview = new QLabel(area);
    m_preview->setObjectName(u"preview"_s);
    m_preview->setAlignment(Qt::AlignCenter);
    // the pixmap follows the area's size, never the other way round
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // With the size hint ignored, this minimum is what keeps the label from shrinking to nothing.
    m_preview->setMinimumSize(112, 112);
    // The label's events now pass through eventFilter() of this window before the label gets them.
    m_preview->installEventFilter(this);
    // The preview is the one item here with a stretch factor, so extra height goes to the picture.
    v->addWidget(m_preview, 1);

    auto* paging = new QHBoxLayout;
    auto* previous = button(area, u"previous_button"_s, u"◀ Vorheriges Bild"_s);
    auto* next = button(area, u"next_button"_s, u"Nächstes Bild ▶"_s);
    // move_page() gets a direction, not a page number. Nothing here disables the buttons at the
    // first or last page, so a step beyond either end is passed on to it as well.
    connect(previous, &QPushButton::clicked, this, [this] { move_page(-1); });
    connect(next, &QPushButton::clicked, this, [this] { move_page(1); });
    paging->addWidget(previous);
    paging->addStretch(1);
    paging->addWidget(next);
    v->addLayout(paging);
    return area;
}

} // namespace tarvo::graphics
