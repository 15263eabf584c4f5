#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace tarvo::test {

namespace {

// The next queued answer, or the fallback with a test failure naming the unexpected box.
template <typename T> T next(std::deque<T>& queue, const T& fallback, const QString& kind, const QString& title)
{
    if (queue.empty()) {
        ADD_FAILURE() << "no scripted answer for " << kind.toStdString() << " \"" << title.toStdString() << "\"";
        return fallback;
    }
    T value = queue.front();
    queue.pop_front();
    return value;
}

} // namespace

std::vector<ScriptedDialogs::Asked> ScriptedDialogs::asked(const QString& kind) const
{
    std::vector<Asked> found;
    for (const Asked& a : m_asked)
        if (a.kind == kind)
            found.push_back(a);
    return found;
}

bool ScriptedDialogs::all_answered() const
{
    return m_yes_no.empty() && m_yes_no_cancel.empty() && m_files.empty() && m_folders.empty() && m_colours.empty();
}

void ScriptedDialogs::information(QWidget*, const QString& title, const QString& text)
{
    m_asked.push_back({ QStringLiteral("information"), title, text });
}

void ScriptedDialogs::warning(QWidget*, const QString& title, const QString& text)
{
    m_asked.push_back({ QStringLiteral("warning"), title, text });
}

void ScriptedDialogs::error(QWidget*, const QString& title, const QString& text)
{
    m_asked.push_back({ QStringLiteral("error"), title, text });
}

bool ScriptedDialogs::ask_yes_no(QWidget*, const QString& title, const QString& text)
{
    const QString kind = QStringLiteral("yes_no");
    m_asked.push_back({ kind, title, text });
    return next(m_yes_no, false, kind, title);
}

ui::Answer ScriptedDialogs::ask_yes_no_cancel(QWidget*, const QString& title, const QString& text)
{
    const QString kind = QStringLiteral("yes_no_cancel");
    m_asked.push_back({ kind, title, text });
    return next(m_yes_no_cancel, ui::Answer::Cancel, kind, title);
}

QString ScriptedDialogs::open_file(
    QWidget*, const QString& title, const QList<ui::FileFilter>& filters, const QString& start_folder)
{
    const QString kind = QStringLiteral("open_file");
    m_asked.push_back({ kind, title, ui::filter_text(filters), start_folder });
    return next(m_files, QString(), kind, title);
}

QString ScriptedDialogs::choose_folder(QWidget*, const QString& title, const QString& start_folder)
{
    const QString kind = QStringLiteral("folder");
    m_asked.push_back({ kind, title, start_folder });
    return next(m_folders, QString(), kind, title);
}

std::optional<QColor> ScriptedDialogs::choose_colour(QWidget*, const QString& title, const QColor&)
{
    const QString kind = QStringLiteral("colour");
    m_asked.push_back({ kind, title, QString() });
    return next(m_colours, std::optional<QColor>(), kind, title);
}

} // namespace tarvo::test
