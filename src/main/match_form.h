#pragma once

#include "reports/match_record.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tarvo::app {

// The form area of the main window for one record: match fields, starter table, substitutes
// and the report text. Built once per load; a new load builds a new one.
class MatchForm : public QWidget {
    Q_OBJECT
public:
    MatchForm(const reports::MatchRecord& record, const QString& report_text, QWidget* parent = nullptr);

    // `base` with every shown field's text, trimmed, and the trimmed report text.
    reports::MatchRecord collect(const reports::MatchRecord& base) const;

    QPlainTextEdit* report() const { return m_report; }
    QCheckBox* send_report() const { return m_send_report; }
    QPushButton* editorial_button() const { return m_editorial; }

private:
    struct RowFields {
        QLineEdit* home = nullptr;
        QLineEdit* away = nullptr;
        QLineEdit* sp = nullptr;
    };

    void add_match_fields(QGridLayout* grid, const reports::MatchRecord& record);
    void add_starter_table(QGridLayout* grid, const reports::MatchRecord& record);
    void add_report_rows(QGridLayout* grid, const reports::MatchRecord& record, const QString& report_text);
    void form_changed();
    void fill_leagues(const QString& form, const QString& league);

    bool m_loading = false; // change handlers ignore the form's own writes
    QComboBox* m_form = nullptr;
    QComboBox* m_league = nullptr;
    QLineEdit* m_home = nullptr;
    QLineEdit* m_away = nullptr;
    QLineEdit* m_result = nullptr;
    QLineEdit* m_mp = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_day = nullptr;
    QLineEdit* m_substitutes = nullptr;
    std::vector<RowFields> m_rows;
    QPlainTextEdit* m_report = nullptr;
    QCheckBox* m_send_report = nullptr;
    QPushButton* m_editorial = nullptr;
};

// The minimum window height for a record: 850 px with 6 starter rows, else 780 px.
int minimum_height_for(const reports::MatchRecord& record);

} // namespace tarvo::app
