#pragma once

#include "editorial/editorial.h"

#include <QDialog>
#include <QString>

#include <map>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace tarvo::ui {
class Dialogs;
}

namespace tarvo::editorial {

// The dialog in which the user generates, edits and hands over the offline match report.
// Modal over the whole program; nothing reaches the main window before "Der Meldung anfügen".
class EditorialWindow : public QDialog {
    Q_OBJECT

public:
    // The status line text the main window shows after an apply.
    static const QString APPLIED_STATUS;

    // Builds and shows the dialog over `parent` for a copy of the match (its `report` is the main form's text).
    EditorialWindow(const MatchRecord& record, ui::Dialogs& dialogs, QWidget* parent);

    // Generates into the preview; false (after an error box "Bericht nicht erstellt") when generation failed.
    bool create_report();
    // Hands the preview's text over through `applied` and closes the dialog.
    void apply();

    QString level() const;
    void set_level(const QString& level); // one of LEVELS
    QString lanes() const;
    void set_lanes(const QString& lanes); // one of the offered lane counts
    void set_best(int position, Side side, bool confirmed);
    QString preview_text() const;
    void set_preview_text(const QString& text);

    // "Abbrechen", Escape and the title bar: a text the user edited is not dropped without a question.
    void reject() override;

Q_SIGNALS:
    // The text for the main window's report field and the status line it should show.
    void applied(const QString& report, const QString& status);

private:
    QWidget* build_options();
    QWidget* build_bests();
    PersonalBests ticked_bests() const;

    MatchRecord m_record;
    ui::Dialogs& m_dialogs;
    QComboBox* m_level = nullptr;
    QComboBox* m_lanes = nullptr;
    std::map<BestKey, QCheckBox*> m_bests;
    QPlainTextEdit* m_preview = nullptr;
    QString m_untouched; // the preview as opened or as last generated, before the user's own edits
};

// The self-test's drive: a report at every level (empty exactly at "OHNE"), then "\nManuell ergänzter Text."
// appended and applied. Returns the applied text; OperationError naming the first requirement that failed.
QString run_self_test(EditorialWindow& window);

// The lane count the window starts with: "2" for four duels that lasted more than 210 minutes, else "4".
QString initial_lanes(const MatchRecord& record);

} // namespace tarvo::editorial
