#include "main/match_form.h"

#include "core/text.h"
#include "ui/fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace tarvo::app {

using reports::MatchRecord;

namespace {

constexpr int PAD = 5;

// Width of `chars` digits in the widget's font, as an entry "n characters wide" is meant.
int char_width(const QWidget* widget, int chars)
{
    return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 2 * PAD;
}

QLineEdit* entry(QWidget* parent, const QString& name, const QString& text, int chars)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setMinimumWidth(char_width(e, chars));
    e->setCursorPosition(0);
    return e;
}

QComboBox* choice(QWidget* parent, const QString& name, int chars)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setMinimumWidth(char_width(c, chars));
    return c;
}

// A label; with a field it names that field for screen readers and lends it its mnemonic.
QLabel* label(QWidget* parent, const QString& text, QWidget* field = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (field) {
        l->setBuddy(field);
        field->setAccessibleName(text);
    }
    return l;
}

} // namespace

int minimum_height_for(const MatchRecord& record)
{
    return record.rows.size() == 6 ? 850 : 780;
}

MatchForm::MatchForm(const MatchRecord& record, const QString& report_text, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("match_form"));
    m_loading = true;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2 * PAD);
    grid->setVerticalSpacing(2 * PAD);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    add_match_fields(grid, record);
    add_starter_table(grid, record);
    add_report_rows(grid, record, report_text);
    grid->setRowStretch(9, 1);
    m_loading = false;
}

void MatchForm::add_match_fields(QGridLayout* grid, const MatchRecord& record)
{
    m_form = choice(this, QStringLiteral("form"), 34);
    for (const reports::FormEntry& f : reports::FORMS)
        m_form->addItem(f.name);
    m_form->setCurrentIndex(m_form->findText(record.form));
    m_league = choice(this, QStringLiteral("league"), 34);
    fill_leagues(record.form, record.league);
    connect(m_form, &QComboBox::currentIndexChanged, this, &MatchForm::form_changed);

    m_home = entry(this, QStringLiteral("home"), record.home, 36);
    m_away = entry(this, QStringLiteral("away"), record.away, 36);
    m_result = entry(this, QStringLiteral("result"), record.result, 36);
    m_mp = entry(this, QStringLiteral("mp"), record.mp, 36);
    m_date = entry(this, QStringLiteral("date"), record.date, 36);
    m_day = entry(this, QStringLiteral("day"), record.day, 36);

    const struct {
        const char* left;
        QWidget* left_field;
        const char* right;
        QWidget* right_field;
    } rows[] = {
        { "Formular", m_form, "Liga", m_league },
        { "Heim", m_home, "Gast", m_away },
        { "Ergebnis", m_result, "Mannschaftspunkte", m_mp },
        { "Datum TT.MM.JJJJ", m_date, "Spieltag", m_day },
    };
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(label(this, QString::fromUtf8(r.left), r.left_field), row, 0);
        grid->addWidget(r.left_field, row, 1);
        grid->addWidget(label(this, QString::fromUtf8(r.right), r.right_field), row, 2);
        grid->addWidget(r.right_field, row, 3);
        ++row;
    }
}

void MatchForm::add_starter_table(QGridLayout* grid, const MatchRecord& record)
{
    auto* table = new QWidget(this);
    table->setObjectName(QStringLiteral("starter_table"));
    auto* t = new QGridLayout(table);
    t->setContentsMargins(0, 14, 0, 14);
    t->setHorizontalSpacing(2 * PAD);
    t->setVerticalSpacing(2 * PAD);
    const QString headers[] = { QStringLiteral("Starter"), QStringLiteral("Heim – Name und Holz"),
        QStringLiteral("Gast – Name und Holz"), QStringLiteral("Satzpunkte") };
    for (int c = 0; c < 4; ++c)
        t->addWidget(label(table, headers[c]), 0, c);
    int line = 1;
    for (const reports::StarterRow& r : record.rows) {
        const QString prefix = QStringLiteral("row%1_").arg(line);
        RowFields fields { entry(table, prefix + QStringLiteral("home"), r.home, 43),
            entry(table, prefix + QStringLiteral("away"), r.away, 43),
            entry(table, prefix + QStringLiteral("sp"), r.sp, 12) };
        // a screen reader names each entry by its row and column, as the table shows them
        fields.home->setAccessibleName(QStringLiteral("Starter %1: ").arg(line) + headers[1]);
        fields.away->setAccessibleName(QStringLiteral("Starter %1: ").arg(line) + headers[2]);
        fields.sp->setAccessibleName(QStringLiteral("Starter %1: ").arg(line) + headers[3]);
        t->addWidget(label(table, QString::number(line)), line, 0);
        t->addWidget(fields.home, line, 1);
        t->addWidget(fields.away, line, 2);
        t->addWidget(fields.sp, line, 3);
        m_rows.push_back(fields);
        ++line;
    }
    t->setColumnStretch(1, 1);
    t->setColumnStretch(2, 1);
    grid->addWidget(table, 5, 0, 1, 4);
}

void MatchForm::add_report_rows(QGridLayout* grid, const MatchRecord& record, const QString& report_text)
{
    m_substitutes = entry(this, QStringLiteral("substitutes"), record.substitutes.value_or(QString()), 36);
    grid->addWidget(
        label(this, QStringLiteral("Auswechselspieler (optional; Namen stehen bereits in den Starterfeldern)"),
            m_substitutes),
        6, 0, 1, 4);
    grid->addWidget(m_substitutes, 7, 0, 1, 4);

    m_report = new QPlainTextEdit(this);
    auto* report_row = new QHBoxLayout;
    report_row->addWidget(label(this, QStringLiteral("Redaktioneller Spielbericht (optional)"), m_report));
    report_row->addStretch(1);
    m_send_report = new QCheckBox(QStringLiteral("Meldung mit Bericht senden"), this);
    m_send_report->setObjectName(QStringLiteral("send_report"));
    m_send_report->setChecked(false);
    report_row->addWidget(m_send_report);
    m_editorial = new QPushButton(QStringLiteral("Offline-Bericht erstellen …"), this);
    m_editorial->setObjectName(QStringLiteral("editorial_button"));
    report_row->addWidget(m_editorial);
    grid->addLayout(report_row, 8, 0, 1, 4);

    m_report->setObjectName(QStringLiteral("report"));
    m_report->setFont(ui::ui_font(10));
    m_report->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_report->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_report->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_report->setPlainText(report_text);
    // the area takes the extra height; at least three lines stay visible in a short window
    const int line = QFontMetrics(m_report->font()).lineSpacing();
    m_report->setMinimumHeight(3 * line + 2 * m_report->frameWidth() + 8);
    grid->addWidget(m_report, 9, 0, 1, 4);
}

void MatchForm::fill_leagues(const QString& form, const QString& league)
{
    const QSignalBlocker block(m_league);
    m_league->clear();
    if (const reports::FormEntry* entry = reports::find_form(form))
        m_league->addItems(entry->leagues);
    m_league->setCurrentIndex(m_league->findText(league));
}

void MatchForm::form_changed()
{
    if (m_loading)
        return;
    fill_leagues(m_form->currentText(), QString());
}

MatchRecord MatchForm::collect(const MatchRecord& base) const
{
    MatchRecord copy = base;
    copy.form = trimmed(m_form->currentText());
    copy.league = trimmed(m_league->currentText());
    copy.home = trimmed(m_home->text());
    copy.away = trimmed(m_away->text());
    copy.result = trimmed(m_result->text());
    copy.mp = trimmed(m_mp->text());
    copy.date = trimmed(m_date->text());
    copy.day = trimmed(m_day->text());
    copy.substitutes = trimmed(m_substitutes->text());
    for (std::size_t i = 0; i < m_rows.size() && i < copy.rows.size(); ++i) {
        copy.rows[i].home = trimmed(m_rows[i].home->text());
        copy.rows[i].away = trimmed(m_rows[i].away->text());
        copy.rows[i].sp = trimmed(m_rows[i].sp->text());
    }
    copy.report = trimmed(m_report->toPlainText());
    return copy;
}

} // namespace tarvo::app
