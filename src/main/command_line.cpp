#include "main/command_line.h"

namespace tarvo::app {

Command read_command_line(const QStringList& arguments)
{
    Command command;
    // the first element is the program itself
    const QStringList args = arguments.mid(1);
    const qsizetype health = args.indexOf(QStringLiteral("--update-health-check"));
    if (health >= 0) {
        command.mode = Command::Mode::health_check;
        if (health + 1 < args.size())
            command.receipt_path = args.at(health + 1);
        return command;
    }
    if (args.contains(QStringLiteral("--self-test"))) {
        command.mode = Command::Mode::self_test;
        return command;
    }
    for (const QString& arg : args) {
        if (!arg.startsWith(QLatin1Char('-'))) {
            command.pdf = arg;
            break;
        }
    }
    return command;
}

} // namespace tarvo::app
