#include "layout/editor_panel.h"

#include "core/errors.h"
#include "layout/template_model.h"
#include "ui/fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvo::layout {

using namespace Qt::StringLiterals;

FreeSpinBox::FreeSpinBox(double lo, double hi, QWidget* parent)
    : QAbstractSpinBox(parent)
    , m_lo(lo)
    , m_hi(hi)
{
    setAccelerated(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, &FreeSpinBox::edited);
}

QString FreeSpinBox::value_text() const
{
    return lineEdit()->text();
}

void FreeSpinBox::set_value_text(const QString& text)
{
    lineEdit()->setText(text);
}

void FreeSpinBox::stepBy(int steps)
{
    double value = m_lo;
    try {
        value = read_number(value_text());
    } catch (const InputError&) {
        // an unreadable text starts again from the lower end
    }
    set_value_text(number_text(Json(std::clamp(value + steps, m_lo, m_hi))));
}

QValidator::State FreeSpinBox::validate(QString&, int&) const
{
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled FreeSpinBox::stepEnabled() const
{
    return isEnabled() ? (StepUpEnabled | StepDownEnabled) : StepNone;
}

namespace {

// pixels for the frame around a field
constexpr int PANEL_FIELD_PADDING = 16;

struct NumberRow {
    const char* key;
    double lo;
    double hi;
};

const NumberRow NUMBER_ROWS[] = {
    { "x", 0, 1080 },
    { "y", 0, 1920 },
    { "w", 1, 1080 },
    { "h", 1, 1920 },
    { "gap", 0, 500 },
    { "column_gap", 0, 500 },
    { "size", 6, 180 },
    { "opacity", 0, 100 },
    { "radius", 0, 300 },
    { "slant", 0, 1080 },
};

QLabel* wrapped(const QString& text, int width, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setMaximumWidth(width);
    return label;
}

} // namespace

PropertyPanel::PropertyPanel(QWidget* parent)
    : QWidget(parent)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"property_tabs"_s);
    m_tabs->addTab(build_element_tab(), u"Element"_s);
    m_tabs->addTab(build_color_tab(), u"Farben"_s);
    v->addWidget(m_tabs);
}

QWidget* PropertyPanel::build_element_tab()
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);

    m_heading = wrapped({}, 254, page);
    m_heading->setObjectName(u"selection_heading"_s);
    m_heading->setFont(ui::ui_font(10, true));
    v->addWidget(m_heading);

    m_grid_group = new QWidget(page);
    m_grid_group->setObjectName(u"grid_group"_s);
    auto* g = new QVBoxLayout(m_grid_group);
    g->setContentsMargins(0, 4, 0, 4);
    g->addWidget(new QLabel(u"Anordnung der Duellblöcke"_s, m_grid_group));
    m_columns = new QComboBox(m_grid_group);
    m_columns->setObjectName(u"grid_columns"_s);
    m_columns->addItems({ u"1 Spalte"_s, u"2 Spalten"_s });
    connect(m_columns, &QComboBox::activated, this, [this](int index) { Q_EMIT columns_chosen(index + 1); });
    g->addWidget(m_columns);
    g->addWidget(wrapped(u"Reihenfolge: 1 + 2, dann 3 + 4 …"_s, 254, m_grid_group));
    v->addWidget(m_grid_group);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    int row = 0;
    for (const NumberRow& r : NUMBER_ROWS) {
        const QString key = QString::fromLatin1(r.key);
        auto* spin = new FreeSpinBox(r.lo, r.hi, page);
        spin->setObjectName(u"prop_"_s + key);
        connect(spin, &FreeSpinBox::edited, this, &PropertyPanel::property_edited);
        grid->addWidget(new QLabel(property_label(key), page), row, 0);
        grid->addWidget(spin, row++, 1);
        m_controls[key] = spin;
    }
    auto* align = new QComboBox(page);
    align->setObjectName(u"prop_align"_s);
    align->addItems({ u"links"_s, u"mitte"_s, u"rechts"_s });
    connect(align, &QComboBox::currentIndexChanged, this, &PropertyPanel::property_edited);
    grid->addWidget(new QLabel(property_label(u"align"_s), page), row, 0);
    grid->addWidget(align, row++, 1);
    m_controls[u"align"_s] = align;

    auto* color = new QComboBox(page);
    color->setObjectName(u"prop_color"_s);
    color->setEditable(true);
    color->setInsertPolicy(QComboBox::NoInsert);
    for (const ColorRef& c : COLORS)
        color->addItem(c.name);
    connect(color, &QComboBox::editTextChanged, this, &PropertyPanel::property_edited);
    grid->addWidget(new QLabel(property_label(u"color"_s), page), row++, 0, 1, 2);
    grid->addWidget(color, row++, 0, 1, 2);
    m_controls[u"color"_s] = color;
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);

    auto* pick = new QPushButton(u"Eigene Farbe wählen …"_s, page);
    pick->setObjectName(u"pick_color"_s);
    pick->setAutoDefault(false);
    connect(pick, &QPushButton::clicked, this, &PropertyPanel::pick_color);
    v->addWidget(pick);

    for (const QString& key : { u"visible"_s, u"bold"_s }) {
        auto* box = new QCheckBox(property_label(key), page);
        box->setObjectName(u"prop_"_s + key);
        connect(box, &QCheckBox::toggled, this, &PropertyPanel::property_edited);
        v->addWidget(box);
        m_controls[key] = box;
    }

    v->addWidget(new QLabel(property_label(u"literal"_s), page));
    auto* literal = new QLineEdit(page);
    literal->setObjectName(u"prop_literal"_s);
    connect(literal, &QLineEdit::textChanged, this, &PropertyPanel::property_edited);
    v->addWidget(literal);
    m_controls[u"literal"_s] = literal;

    v->addWidget(wrapped(u"Duell-Elemente: Position relativ zum Block. Änderungen gelten für alle Duelle. Werte und "
                         u"Namen stammen aus der PDF."_s,
        252, page));
    v->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

QWidget* PropertyPanel::build_color_tab()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    v->addWidget(
        wrapped(u"Gilt nur für diese Vorlage. Ohne eigene Farbe werden die Vereinsfarben verwendet."_s, 245, page));
    const std::pair<QString, QString> colors[] = { { u"background"_s, u"Hintergrund"_s }, { u"text"_s, u"Text"_s },
        { u"accent"_s, u"Akzent"_s }, { u"secondary"_s, u"2. Hintergrund"_s } };
    for (const auto& [key, text] : colors) {
        v->addSpacing(4);
        auto* name = new QLabel(text, page);
        v->addWidget(name);
        auto* row = new QHBoxLayout;
        auto* entry = new QLineEdit(page);
        name->setBuddy(entry);
        entry->setObjectName(u"theme_"_s + key);
        entry->setFixedWidth(ui::chars_wide(entry, 12, PANEL_FIELD_PADDING));
        connect(entry, &QLineEdit::textChanged, this, [this, key] { Q_EMIT theme_edited(key); });
        auto* choose = new QPushButton(u"Wählen"_s, page);
        choose->setAccessibleName(text + u" wählen"_s); // four buttons read the same; the name says which
        choose->setObjectName(u"theme_pick_"_s + key);
        choose->setAutoDefault(false);
        connect(choose, &QPushButton::clicked, this, [this, key] { Q_EMIT pick_theme(key); });
        row->addWidget(entry);
        row->addWidget(choose);
        row->addStretch(1);
        v->addLayout(row);
        m_theme[key] = entry;
    }
    v->addSpacing(4);
    v->addWidget(new QLabel(u"Transparenz 2. Hintergrund (%)"_s, page));
    auto* transparency = new FreeSpinBox(0, 100, page);
    transparency->setObjectName(u"theme_transparency"_s);
    transparency->setFixedWidth(ui::chars_wide(transparency, 8, PANEL_FIELD_PADDING) + 20);
    connect(transparency, &FreeSpinBox::edited, this, [this] { Q_EMIT theme_edited(u"transparency"_s); });
    v->addWidget(transparency);
    m_theme[u"transparency"_s] = transparency;
    v->addSpacing(8);
    auto* reset = new QPushButton(u"Vereinsfarben übernehmen"_s, page);
    reset->setObjectName(u"reset_theme"_s);
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &PropertyPanel::reset_theme);
    v->addWidget(reset);
    v->addStretch(1);
    return page;
}

void PropertyPanel::show_fields(const PropertyFields& fields, const QString& heading, bool block, int columns)
{
    m_heading->setText(heading);
    m_grid_group->setVisible(block);
    show_columns(columns);
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        const PropertyField f = fields.value(it.key());
        QWidget* w = it.value();
        if (auto* spin = qobject_cast<FreeSpinBox*>(w))
            spin->set_value_text(f.text);
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            box->setChecked(f.checked);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(f.text);
        else if (auto* list = qobject_cast<QComboBox*>(w)) {
            if (list->isEditable())
                list->setEditText(f.text);
            else
                list->setCurrentIndex(list->findText(f.text));
        }
        w->setEnabled(f.enabled);
    }
}

PropertyFields PropertyPanel::fields() const
{
    PropertyFields result;
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        PropertyField f;
        QWidget* w = it.value();
        f.enabled = w->isEnabled();
        if (auto* spin = qobject_cast<FreeSpinBox*>(w))
            f.text = spin->value_text();
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            f.checked = box->isChecked();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            f.text = edit->text();
        else if (auto* list = qobject_cast<QComboBox*>(w))
            f.text = list->currentText();
        result[it.key()] = f;
    }
    return result;
}

void PropertyPanel::set_field_text(const QString& key, const QString& text)
{
    QWidget* w = m_controls.value(key);
    if (auto* spin = qobject_cast<FreeSpinBox*>(w))
        spin->set_value_text(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* list = qobject_cast<QComboBox*>(w)) {
        if (list->isEditable())
            list->setEditText(text);
        else
            list->setCurrentIndex(list->findText(text));
    }
}

void PropertyPanel::show_theme(const QMap<QString, QString>& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        set_theme_text(it.key(), it.value());
}

void PropertyPanel::set_theme_text(const QString& key, const QString& text)
{
    QWidget* w = m_theme.value(key);
    if (auto* spin = qobject_cast<FreeSpinBox*>(w))
        spin->set_value_text(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
}

QMap<QString, QString> PropertyPanel::theme() const
{
    QMap<QString, QString> values;
    for (auto it = m_theme.cbegin(); it != m_theme.cend(); ++it) {
        if (auto* spin = qobject_cast<FreeSpinBox*>(it.value()))
            values[it.key()] = spin->value_text();
        else if (auto* edit = qobject_cast<QLineEdit*>(it.value()))
            values[it.key()] = edit->text();
    }
    return values;
}

void PropertyPanel::show_columns(int columns)
{
    m_columns->setCurrentIndex(columns == 2 ? 1 : 0);
}

} // namespace tarvo::layout
