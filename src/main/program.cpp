#include "main/program.h"

#include "main/command_line.h"
#include "main/start_modes.h"
#include "platform/font_configuration.h"
#include "platform/process_end.h"
#include "ui/accent_room.h"
#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/translation.h"
#include "ui/worker.h"
#include "update_core/runtime.h"

#include <QApplication>
#include <QStyleFactory>

namespace tarvo::app {

namespace {

int run_mode(const Command& command)
{
    switch (command.mode) {
    case Command::Mode::health_check:
        return run_health_check(command.receipt_path);
    case Command::Mode::self_test:
        return run_self_test();
    case Command::Mode::normal:
        break;
    }
    return run_normal(command.pdf);
}

} // namespace

[[noreturn]] int run_program(int argc, char** argv)
{
    int code = 0;
    {
        update::take_fresh_runtime();
        // read while Qt starts, which takes longer than it
        platform::FontConfigurationLoad font_configuration;
        ui::Application application(argc, argv, QStringLiteral("TARVO-Spielbericht"));
        // the font database thread is the first to look up a font; the application mostly takes
        // longer to be made than the reading, so this rarely waits
        font_configuration.finish();
        const ui::FontDatabaseLoad fonts;
        QApplication::setApplicationName(QStringLiteral("TARVO-Spielbericht"));
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        ui::keep_accents_visible(application);
        ui::load_qt_translation(application);
        code = run_mode(read_command_line(QCoreApplication::arguments()));
        ui::finish_workers();
    }
    // the update helper waits for this process to end: it must not hang in its exit
    platform::end_process(code);
}

} // namespace tarvo::app
