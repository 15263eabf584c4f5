#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::app {

// How the program was asked to run; the arguments are looked for anywhere, the health check first.
struct Command {
    enum class Mode { normal, health_check, self_test };
    Mode mode = Mode::normal;
    QString receipt_path; // health check only; empty when no path followed the argument
    QString pdf; // normal start: the first argument not starting with "-" ("Öffnen mit", command line)
};

Command read_command_line(const QStringList& arguments);

} // namespace tarvo::app
