#include "command.h"

#include "core/errors.h"
#ifdef TARVO_CLI_FULL_TOOL
#include "platform/process_replace.h"
#include "platform/system_error.h"
#endif

#ifdef TARVO_CLI_FULL_TOOL
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#else
#include <QGuiApplication>
#endif

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace tarvo::cli {

std::map<std::string, Command>& registry()
{
    static std::map<std::string, Command> commands;
    return commands;
}

namespace {
void write(FILE* stream, const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
} // namespace

Registrar::Registrar(const Command& command)
{
    registry()[command.name] = command;
}

void out(const QString& text)
{
    write(stdout, text);
}
void err(const QString& text)
{
    write(stderr, text);
}

QString Args::value(const QString& name, const QString& fallback) const
{
    for (const auto& [k, v] : options)
        if (k == name)
            return v;
    return fallback;
}

QStringList Args::values(const QString& name) const
{
    QStringList list;
    for (const auto& [k, v] : options)
        if (k == name)
            list.append(v);
    return list;
}

bool Args::has(const QString& name) const
{
    if (flags.contains(name))
        return true;
    for (const auto& [k, v] : options)
        if (k == name)
            return true;
    return false;
}

Args split_args(const QStringList& args, const QStringList& flag_names)
{
    Args a;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QStringLiteral("--"))) {
            a.positional.append(arg);
        } else if (flag_names.contains(arg)) {
            a.flags.append(arg);
        } else {
            if (i + 1 >= args.size())
                throw InputError(QStringLiteral("Zur Option %1 fehlt der Wert.").arg(arg));
            a.options.append({ arg, args[++i] });
        }
    }
    return a;
}

} // namespace tarvo::cli

namespace {

// The tool prints only its own output and messages: Qt's warnings (a missing XDG_RUNTIME_DIR, a
// font fallback) are dropped, a fatal one still ends the process with its text.
void quiet_handler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        tarvo::cli::err(message);
}

#ifdef TARVO_CLI_FULL_TOOL
// The commands that draw, download or pack live in the full tool beside this one, so that reading a
// report starts without the libraries those need; the full tool runs in this one's place.
[[noreturn]] void run_full_tool()
{
    QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/" TARVO_CLI_FULL_TOOL);
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
#ifdef _WIN32
        arguments.push_back(argument.toStdString());
#else
        arguments.push_back(QFile::encodeName(argument).toStdString());
#endif
#ifdef _WIN32
    program += QStringLiteral(".exe");
#endif
    try {
        tarvo::platform::replace_process(program.toStdWString(), arguments);
    } catch (const tarvo::platform::SystemError& e) {
        tarvo::cli::err(QStringLiteral("„%1“ kann nicht gestartet werden: %2")
                            .arg(QDir::toNativeSeparators(program), QString::fromStdString(e.text())));
        std::exit(2);
    }
}
#endif

// The registered command that the arguments name (two words before one) and how many words it took.
std::pair<const tarvo::cli::Command*, int> find_command(int argc, char** argv)
{
    const auto& commands = tarvo::cli::registry();
    if (argc >= 3) {
        const auto it = commands.find(std::string(argv[1]) + ' ' + argv[2]);
        if (it != commands.end())
            return { &it->second, 2 };
    }
    if (argc >= 2) {
        const auto it = commands.find(argv[1]);
        if (it != commands.end())
            return { &it->second, 1 };
    }
    return { nullptr, 0 };
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tarvo::cli;
#ifdef _WIN32
    // the same bytes as on Linux: no CR before each LF on the standard streams
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    qInstallMessageHandler(quiet_handler);
    const auto [command, words] = find_command(argc, argv);
    std::unique_ptr<QCoreApplication> app;
#ifdef TARVO_CLI_FULL_TOOL
    app = std::make_unique<QCoreApplication>(argc, argv);
    if (!command || command->application != Application::core)
        run_full_tool();
#else
    if (!command || command->application == Application::core) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        // drawing needs a GUI application; the tool never shows a window
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
#endif
    if (!command) {
        err(QStringLiteral("Aufruf: spielbericht-cli BEFEHL …"));
        for (const auto& [name, c] : registry())
            err(QStringLiteral("  ") + QString::fromUtf8(c.usage));
        return 2;
    }
    const QStringList args = QCoreApplication::arguments().mid(1 + words);
    try {
        return command->run(args);
    } catch (const std::exception& e) {
        err(tarvo::user_message(e));
        return command->failure_exit;
    }
}
