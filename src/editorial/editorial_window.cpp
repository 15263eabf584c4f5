/*
 * Lets the user choose length, lane count and confirmed personal bests, generates a report into an
 * editable preview and hands the text to the main window. The controls are read only when
 * create_report() runs, so changing one leaves the preview as it is until then. m_untouched holds
 * the last text that did not come from the user, and reject() compares the preview with it to
 * decide whether to ask before closing. apply() is the single place that emits the text, also when
 * the user answers that question with yes.
 */
#include "editorial/editorial_window.h"

#include "core/errors.h"
#include "ui/dialogs.h"
#include "ui/keyboard.h"
#include "ui/screen_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tarvo::editorial {

using namespace Qt::StringLiterals;

const QString EditorialWindow::APPLIED_STATUS
    = u"Text angefügt. Zum Mitsenden „Meldung mit Bericht senden“ aktivieren."_s;

namespace {

// The label is created without a parent; the layout it is added to gives it one, and with it an
// owner.
QLabel* note(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setMaximumWidth(830);
    return label;
}

// Forms the end of the checkbox object names, such as "best_3_away".
QString side_key(Side side)
{
    return side == Side::home ? u"home"_s : u"away"_s;
}

} // namespace

QString initial_lanes(const MatchRecord& record)
{
    // Uses the same limit as grouping() does without a lane count, so the preselection matches the
    // generator's own default. Exactly 210 minutes or an unknown duration gives "4".
    const bool long_four = record.rows.size() == 4 && record.duration_minutes && *record.duration_minutes > 210;
    return long_four ? u"2"_s : u"4"_s;
}

EditorialWindow::EditorialWindow(const MatchRecord& record, ui::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent)
    , m_record(record)
    , m_dialogs(dialogs)
{
    setWindowTitle(u"Redaktioneller Bericht · Offline"_s);
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    // build_options() and build_bests() read m_record, which is why it is set in the initialiser
    // list.
    layout->addWidget(build_options());
    const QString minutes = record.duration_minutes ? QString::number(*record.duration_minutes) : u"unbekannt"_s;
    layout->addWidget(note(u"Bahnanzahl vorläufig aus Mannschaftsgröße und Spieldauer ("_s + minutes
        + u" Min.) abgeleitet. Bitte prüfen."_s));
    layout->addWidget(build_bests());
    layout->addWidget(note(u"Auswechslungen: persönliche Besonderheiten bitte im Text ergänzen. „Riesig“ ist eine "
                           u"vorläufige, zahlenreiche Fassung."_s));

    auto* create = new QPushButton(u"Bericht erstellen / Vorschau ersetzen"_s);
    create->setObjectName(u"create_report"_s);
    auto* create_row = new QHBoxLayout;
    create_row->addWidget(create);
    create_row->addStretch(1);
    layout->addLayout(create_row);

    m_preview = new QPlainTextEdit;
    m_preview->setObjectName(u"preview"_s);
    m_preview->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_preview->setFont(QFont(u"Segoe UI"_s, 11));
    m_preview->setUndoRedoEnabled(true);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_preview->setPlainText(record.report);
    // Read back from the widget instead of taken from record.report, because the editor normalises
    // line breaks; a report with "\r\n" would otherwise look edited at once.
    m_untouched = m_preview->toPlainText();
    m_preview->setAccessibleName(u"Berichtsvorschau"_s);
    layout->addWidget(m_preview, 1);

    layout->addWidget(note(u"„Der Meldung anfügen“ übernimmt den Text ins Hauptfenster. Gesendet wird er nur mit "
                           u"aktivierter Checkbox „Meldung mit Bericht senden“."_s));

    auto* cancel = new QPushButton(u"Abbrechen"_s);
    cancel->setObjectName(u"cancel"_s);
    auto* apply_button = new QPushButton(u"Der Meldung anfügen"_s);
    apply_button->setObjectName(u"apply"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(apply_button);
    layout->addLayout(buttons);

    connect(create, &QPushButton::clicked, this, [this] { create_report(); });
    // reject is virtual, so this connection runs the override with its question about unsaved
    // text.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_button, &QPushButton::clicked, this, &EditorialWindow::apply);
    // Enter in a drop-down must not trigger a default button and close the dialog
    create->setAutoDefault(false);
    cancel->setAutoDefault(false);
    apply_button->setAutoDefault(false);

    ui::make_keyboard_ready(this);
    ui::fit_to_screen(this, { 900, 740 }, { 760, 620 });
    // Does not block: the constructor returns with the dialog open, and the caller gets the text
    // through the applied signal.
    show();
}

QWidget* EditorialWindow::build_options()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    m_level = new QComboBox;
    m_level->setObjectName(u"level"_s);
    m_level->addItems(LEVELS);
    m_level->setCurrentText(u"Normal"_s);
    m_level->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_level->setMinimumContentsLength(12);

    m_lanes = new QComboBox;
    m_lanes->setObjectName(u"lanes"_s);
    // Six starters are not offered two lanes, since grouping() rejects that combination. The value
    // from initial_lanes() is in either list: "4" is in both, and "2" is returned only for four
    // rows.
    m_lanes->addItems(m_record.rows.size() == 6 ? QStringList { u"4"_s, u"6"_s } : QStringList { u"2"_s, u"4"_s });
    m_lanes->setCurrentText(initial_lanes(m_record));
    m_lanes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_lanes->setMinimumContentsLength(5);

    row->addWidget(new QLabel(u"Umfang"_s));
    row->addWidget(m_level);
    row->addSpacing(16);
    row->addWidget(new QLabel(u"Bahnen"_s));
    row->addWidget(m_lanes);
    row->addStretch(1);
    return bar;
}

QWidget* EditorialWindow::build_bests()
{
    auto* frame = new QGroupBox(u"Persönliche Bestleistung ausdrücklich bestätigen"_s);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(8, 8, 8, 8);
    for (size_t i = 0; i < m_record.rows.size(); ++i) {
        // Row indexes count from 0 but BestKey positions from 1, so row 0 becomes position 1 in
        // the key and in the object name.
        const int position = int(i) + 1;
        for (const Side side : { Side::home, Side::away }) {
            const QString who = name(m_record.rows[i], side);
            auto* box = new QCheckBox(who);
            box->setObjectName(u"best_"_s + QString::number(position) + u"_"_s + side_key(side));
            box->setEnabled(!who.contains(u" + "_s)); // a substitution's best belongs in the user's own words
            grid->addWidget(box, int(i), side == Side::home ? 0 : 1);
            // The map only refers to the box; the group box owns it through its layout.
            m_bests[{ position, side }] = box;
        }
    }
    // The empty third column takes the spare width, which keeps both columns of boxes at the left.
    grid->setColumnStretch(2, 1);
    return frame;
}

PersonalBests EditorialWindow::ticked_bests() const
{
    PersonalBests result;
    // Boxes of substitutions are disabled and set_best() skips them too, so no such key gets in
    // here; highlights() would refuse it with an InputError.
    for (const auto& [key, box] : m_bests)
        if (box->isChecked())
            result.insert(key);
    return result;
}

bool EditorialWindow::create_report()
{
    QString text;
    try {
        // The text is complete before the preview is touched, so a failure leaves the old text in
        // place. The duration can stay unset because the lane count is always given and takes
        // precedence in grouping().
        text = generate(m_record, level(), { .lanes = lanes().toInt(), .personal_bests = ticked_bests() });
    } catch (const std::exception& e) {
        m_dialogs.error(this, u"Bericht nicht erstellt"_s, user_message(e));
        return false;
    }
    // one undoable edit, so the user can step back to what the preview held before
    QTextCursor cursor(m_preview->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.insertText(text);
    cursor.endEditBlock();
    // Makes the generated text the new reference, so closing now asks nothing. Undoing the
    // generation makes the preview differ again, and reject() will then ask.
    m_untouched = m_preview->toPlainText();
    return true;
}

void EditorialWindow::apply()
{
    // Emitted before accept(), so a directly connected receiver has the text before the dialog
    // closes. accept() does not pass through reject(), hence no question appears.
    Q_EMIT applied(m_preview->toPlainText(), APPLIED_STATUS);
    accept();
}

void EditorialWindow::reject()
{
    if (m_preview->toPlainText() != m_untouched) {
        switch (m_dialogs.ask_yes_no_cancel(
            this, u"Ungespeicherter Bericht"_s, u"Änderungen vor dem Verlassen speichern?"_s)) {
        case ui::Answer::Yes:
            // apply() already closes the dialog through accept(); the return keeps
            // QDialog::reject() from running as well.
            apply(); // the text goes to the main window, as "Der Meldung anfügen" does
            return;
        case ui::Answer::No:
            break;
        case ui::Answer::Cancel:
            return;
        }
    }
    QDialog::reject();
}

QString EditorialWindow::level() const
{
    return m_level->currentText();
}
void EditorialWindow::set_level(const QString& level)
{
    // The combo box is not editable, so a text that is not in its list leaves the selection
    // unchanged.
    m_level->setCurrentText(level);
}
QString EditorialWindow::lanes() const
{
    return m_lanes->currentText();
}
void EditorialWindow::set_lanes(const QString& lanes)
{
    m_lanes->setCurrentText(lanes);
}

// A position without a box and the disabled box of a substitution are both ignored silently.
void EditorialWindow::set_best(int position, Side side, bool confirmed)
{
    const auto it = m_bests.find({ position, side });
    if (it != m_bests.end() && it->second->isEnabled())
        it->second->setChecked(confirmed);
}

QString EditorialWindow::preview_text() const
{
    return m_preview->toPlainText();
}
void EditorialWindow::set_preview_text(const QString& text)
{
    // Leaves m_untouched alone, so the new text counts as a user edit. Unlike create_report(),
    // setPlainText also clears the undo history.
    m_preview->setPlainText(text);
}

QString run_self_test(EditorialWindow& window)
{
    for (const QString& level : LEVELS) {
        window.set_level(level);
        if (!window.create_report())
            throw OperationError(u"Offline-Bericht in der Länge „"_s + level + u"“ nicht erstellt."_s);
        const bool empty = window.preview_text().isEmpty();
        // Fails in both directions: an empty report at a level that should have text, and text at
        // "OHNE".
        if (empty != (level == u"OHNE"_s))
            throw OperationError(
                u"Offline-Bericht in der Länge „"_s + level + (empty ? u"“ ist leer."_s : u"“ ist nicht leer."_s));
    }
    const QString text = window.preview_text() + u"\nManuell ergänzter Text."_s;
    window.set_preview_text(text);
    // Closes the window, so the self-test is the last use of it.
    window.apply();
    return text;
}

} // namespace tarvo::editorial
