#pragma once

#include "ui/dialogs.h"

#include <QDir>
#include <QString>

#include <functional>

class QWidget;

namespace tarvo::guide {

// Fixed surroundings for the guide's screenshots, set before the application starts: the fonts
// (Open Sans as the sans-serif, DejaVu Sans beside it), 96 dpi, no desktop theme, and an empty data
// folder of its own. Returns the data folder.
QString prepare_surroundings(const QString& scratch);

// Writes the pictures of the guide: each window as the user sees it, without the frame.
class Studio {
public:
    explicit Studio(const QString& out)
        : m_out(out)
    {
    }

    // Lets pending layout and paint work finish, then saves the window's picture as NAME.png.
    void shoot(QWidget* window, const QString& name);
    // Runs the event loop until `done` holds (a background render has arrived), at most 20 s.
    static bool wait_until(const std::function<bool()>& done);
    // The next message box that opens is saved as NAME.png and then closed.
    void shoot_next_box(const QString& name) { m_next_box = name; }

    ui::Dialogs& dialogs() { return m_dialogs; }
    const QStringList& written() const { return m_written; }

private:
    // The program's real boxes; each one is closed again right after it opened, a chosen one is
    // saved first, so that the script never waits for a person.
    class Dialogs final : public ui::Dialogs {
    public:
        explicit Dialogs(Studio& studio)
            : m_studio(studio)
        {
        }
        void information(QWidget* parent, const QString& title, const QString& text) override;
        void warning(QWidget* parent, const QString& title, const QString& text) override;
        void error(QWidget* parent, const QString& title, const QString& text) override;
        bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
        ui::Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) override;
        QString open_file(QWidget*, const QString&, const QList<ui::FileFilter>&, const QString& = {}) override
        {
            return {};
        }
        QString choose_folder(QWidget*, const QString&, const QString& = {}) override { return {}; }
        std::optional<QColor> choose_colour(QWidget*, const QString&, const QColor&) override { return std::nullopt; }

    private:
        void arm();
        Studio& m_studio;
        ui::QtDialogs m_real;
    };

    QDir m_out;
    QString m_next_box;
    QStringList m_written;
    Dialogs m_dialogs { *this };
};

} // namespace tarvo::guide
