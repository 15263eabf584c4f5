#pragma once

#include "ui/dialogs.h"

#include <QColor>
#include <QList>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace tarvo::test {

// Dialogs for GUI tests: never blocks, answers from queues filled in advance and records every box.
// A question without a queued answer fails the test and is answered "Nein" / Cancel / empty.
class ScriptedDialogs final : public ui::Dialogs {
public:
    struct Asked {
        QString kind; // "information", "warning", "error", "yes_no", "yes_no_cancel", "open_file", "folder", "colour"
        QString title;
        QString text; // for file dialogs the filter text, for folder dialogs the start folder
        QString start_folder = {}; // for file dialogs
    };

    void answer_yes_no(bool yes) { m_yes_no.push_back(yes); }
    void answer_yes_no_cancel(ui::Answer answer) { m_yes_no_cancel.push_back(answer); }
    void answer_file(const QString& path) { m_files.push_back(path); } // empty: cancelled
    void answer_folder(const QString& path) { m_folders.push_back(path); }
    void answer_colour(std::optional<QColor> colour) { m_colours.push_back(colour); }

    const std::vector<Asked>& asked() const { return m_asked; }
    // The boxes of one kind, in order.
    std::vector<Asked> asked(const QString& kind) const;
    void clear_asked() { m_asked.clear(); }
    // true when every queued answer was used
    bool all_answered() const;

    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    ui::Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) override;
    QString open_file(QWidget* parent, const QString& title, const QList<ui::FileFilter>& filters,
        const QString& start_folder = {}) override;
    QString choose_folder(QWidget* parent, const QString& title, const QString& start_folder = {}) override;
    std::optional<QColor> choose_colour(QWidget* parent, const QString& title, const QColor& initial) override;

private:
    std::vector<Asked> m_asked;
    std::deque<bool> m_yes_no;
    std::deque<ui::Answer> m_yes_no_cancel;
    std::deque<QString> m_files;
    std::deque<QString> m_folders;
    std::deque<std::optional<QColor>> m_colours;
};

} // namespace tarvo::test
