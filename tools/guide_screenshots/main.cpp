// guide_screenshots OUT_FOLDER REPORTS_FOLDER: writes the pictures of the user guide from the
// program's real windows, with a fixed sample report, fixed settings, fixed fonts and fixed window
// sizes. Run under Xvfb by "cmake --build build --target guide-screenshots".
#include "studio.h"

#include "editorial/editorial_window.h"
#include "graphics/social_window.h"
#include "layout/template_editor.h"
#include "main/app.h"
#include "main/start_settings.h"

#include <QApplication>
#include <QDir>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdio>

using namespace tarvo;

namespace {

// The report the pictures show: a six-player match whose check passes.
const QString SAMPLE = QStringLiteral("Sportwinner_6erMannschaft.pdf");
// A report whose league the reader cannot decide; its check asks to choose one.
const QString LEAGUE_MISSING = QStringLiteral("liga_unbekannt.pdf");

// The program's style; buttons of message boxes without icons, as on Windows.
class GuideStyle : public QProxyStyle {
public:
    GuideStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* answer) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

void click(QWidget* window, const char* button)
{
    if (auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button)))
        b->click();
}

int write_pictures(guide::Studio& studio, const QDir& reports, const QString& data)
{
    app::App main_window(studio.dialogs(), app::default_settings(), data);
    main_window.move(0, 0);
    main_window.show();
    studio.shoot(&main_window, QStringLiteral("hauptfenster-leer"));

    if (!main_window.load_file(reports.filePath(LEAGUE_MISSING)))
        return 1;
    studio.shoot_next_box(QStringLiteral("meldung-bitte-korrigieren"));
    click(&main_window, "check_button");

    if (!main_window.load_file(reports.filePath(SAMPLE)))
        return 1;
    studio.shoot(&main_window, QStringLiteral("hauptfenster-geladen"));

    editorial::EditorialWindow* editorial = main_window.open_editorial();
    if (!editorial)
        return 1;
    editorial->move(0, 0);
    studio.shoot(editorial, QStringLiteral("bericht-fenster"));
    editorial->close();

    graphics::SocialWindow* social = main_window.open_social();
    if (!social)
        return 1;
    social->move(0, 0);
    if (!guide::Studio::wait_until([social] { return !social->render_scheduled(); }))
        return 1;
    studio.shoot(social, QStringLiteral("grafik-fenster"));

    layout::TemplateEditor* editor = social->edit_template();
    if (!editor)
        return 1;
    editor->move(0, 0);
    if (!guide::Studio::wait_until([editor] { return !editor->render_scheduled(); }))
        return 1;
    studio.shoot(editor, QStringLiteral("vorlageneditor"));
    editor->close();
    social->close();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("guide_screenshots OUT_FOLDER REPORTS_FOLDER\n", stderr);
        return 2;
    }
    QTemporaryDir scratch;
    const QString data = guide::prepare_surroundings(scratch.path());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVO-Spielbericht"));
    QApplication::setStyle(new GuideStyle);
    QApplication::setCursorFlashTime(0);

    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    guide::Studio studio(out);
    const int result = write_pictures(studio, QDir(QString::fromLocal8Bit(argv[2])), data);
    for (const QString& path : studio.written())
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
    return result;
}
