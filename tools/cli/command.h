#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <string>

namespace tarvo::cli {

// What a command needs of Qt: `core` touches neither fonts nor the windowing system (and so
// neither the runtime folder that Qt's GUI start-up sets up); `gui` draws or measures text.
enum class Application { core, gui };

struct Command {
    const char* name; // one word, or two for a group such as "rule allowed-url"
    const char* usage;
    int failure_exit; // exit code when the command raises an error
    int (*run)(const QStringList& args);
    Application application = Application::gui;
};

// Registers a command at start-up; one static instance per command.
struct Registrar {
    explicit Registrar(const Command& command);
};

// Every registered command by name.
std::map<std::string, Command>& registry();

void out(const QString& text); // UTF-8 on standard output, with a final line break
void err(const QString& text); // UTF-8 on standard error, with a final line break

// Options "--name value" after the positional arguments.
struct Args {
    QStringList positional;
    QList<std::pair<QString, QString>> options; // in order; repeated options stay
    QStringList flags; // options without a value
    QString value(const QString& name, const QString& fallback = {}) const;
    QStringList values(const QString& name) const;
    bool has(const QString& name) const;
};

// Splits args; names in `flag_names` take no value. InputError on a missing value.
Args split_args(const QStringList& args, const QStringList& flag_names = {});

} // namespace tarvo::cli
