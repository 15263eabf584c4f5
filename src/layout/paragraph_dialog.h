#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QPlainTextEdit;

namespace tarvo::layout {

// "Berichtsabsatz einfügen": the whole report or one of its paragraphs as the text source of a new node.
class ParagraphDialog : public QDialog {
    Q_OBJECT
public:
    ParagraphDialog(QString report, QStringList paragraphs, QWidget* parent);

    // No value for "Gesamter Bericht", else the paragraph's index from 0.
    std::optional<int> chosen() const;
    void choose(int entry); // 0 for "Gesamter Bericht", n for paragraph n
    QString shown_text() const;

private:
    void show_choice();

    QString m_report;
    QStringList m_paragraphs;
    QComboBox* m_list = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

} // namespace tarvo::layout
