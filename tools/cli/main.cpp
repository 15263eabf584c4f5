#include "command.h"

#include "core/errors.h"

#include <QGuiApplication>

#include <cstdio>
#include <map>
#include <string>

namespace tarvo::cli {

namespace {
std::map<std::string, Command>& registry()
{
    static std::map<std::string, Command> commands;
    return commands;
}

void write(FILE* stream, const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}
}  // namespace

Registrar::Registrar(const Command& command) { registry()[command.name] = command; }

void out(const QString& text) { write(stdout, text); }
void err(const QString& text) { write(stderr, text); }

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
            a.options.append({arg, args[++i]});
        }
    }
    return a;
}

}  // namespace tarvo::cli

int main(int argc, char** argv)
{
    using namespace tarvo::cli;
    // rendering needs a GUI application; the tool never shows a window
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    auto& commands = registry();
    if (args.isEmpty() || !commands.count(args.first().toStdString())) {
        err(QStringLiteral("Aufruf: spielbericht-cli BEFEHL …"));
        for (const auto& [name, c] : commands)
            err(QStringLiteral("  ") + QString::fromUtf8(c.usage));
        return 2;
    }
    const Command& command = commands.at(args.takeFirst().toStdString());
    try {
        return command.run(args);
    } catch (const tarvo::Error& e) {
        err(e.message());
        return command.failure_exit;
    }
}
