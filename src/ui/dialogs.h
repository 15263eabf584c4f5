#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace tarvo::ui {

// One entry of a file dialog's filter list: "PDF-Spielbericht" with "*.pdf", "Logo" with "*.png *.jpg *.jpeg".
struct FileFilter {
    QString name;
    QString patterns; // blank-separated glob patterns
};

enum class Answer { Yes, No, Cancel };

// Every message box and file, folder and colour dialog of the program goes through this interface,
// so that a window never opens a modal box of its own and tests can answer in advance.
// Windows take a Dialogs& from whoever opens them; the program owns one QtDialogs for its whole run.
// `parent` may be null; the box is then placed over no window.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;

    // Every question's "Ja" sends, overwrites or deletes, so the harmless answer is the default
    // button: Return alone never does any of these.
    // true for "Ja"; closing the box and the default button count as "Nein".
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) = 0;
    // Closing the box and the default button count as Cancel.
    virtual Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) = 0;

    // The chosen file's absolute path, or an empty text when the user cancelled.
    virtual QString open_file(
        QWidget* parent, const QString& title, const QList<FileFilter>& filters, const QString& start_folder = {})
        = 0;
    // The chosen folder's absolute path, or an empty text when the user cancelled.
    virtual QString choose_folder(QWidget* parent, const QString& title, const QString& start_folder = {}) = 0;
    // The chosen colour, or nothing when the user cancelled.
    virtual std::optional<QColor> choose_colour(QWidget* parent, const QString& title, const QColor& initial) = 0;
};

// The real boxes and dialogs of Qt.
class QtDialogs final : public Dialogs {
public:
    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) override;
    QString open_file(QWidget* parent, const QString& title, const QList<FileFilter>& filters,
        const QString& start_folder = {}) override;
    QString choose_folder(QWidget* parent, const QString& title, const QString& start_folder = {}) override;
    std::optional<QColor> choose_colour(QWidget* parent, const QString& title, const QColor& initial) override;
};

// The filter text of a Qt file dialog: "PDF-Spielbericht (*.pdf);;Logo (*.png *.jpg)".
QString filter_text(const QList<FileFilter>& filters);

} // namespace tarvo::ui
