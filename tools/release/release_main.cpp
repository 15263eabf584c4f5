// tarvo-release: makes and checks releases with exactly the rules of the installed program.
#include "release_tools.h"

#include "core/errors.h"
#include "update_core/extract.h"
#include "update_core/manifest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

using namespace tarvo;

namespace {

const char USAGE[]
    = "tarvo-release keygen --out DIR\n"
      "tarvo-release pack INSTALL_DIR --version V --out release.zip\n"
      "tarvo-release sign release.zip --url URL --version V --minimum-updater V --notes FILE --key PRIVATE --out DIR\n"
      "tarvo-release verify update.json update.json.sig [--key BASE64]\n"
      "tarvo-release lint release.zip --manifest update.json\n";

void out(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
}
void err(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

struct Args {
    QStringList positional;
    QMap<QString, QString> options;
};

// "--name value" options anywhere after the command; false for a dangling option.
bool split(const QStringList& args, Args& result)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i].startsWith(QStringLiteral("--"))) {
            if (i + 1 >= args.size())
                return false;
            result.options[args[i].mid(2)] = args[i + 1];
            ++i;
        } else {
            result.positional << args[i];
        }
    }
    return true;
}

bool has(const Args& args, qsizetype positional, const QStringList& required, const QStringList& optional = {})
{
    if (args.positional.size() != positional)
        return false;
    for (const QString& name : required)
        if (!args.options.contains(name))
            return false;
    for (auto it = args.options.cbegin(); it != args.options.cend(); ++it)
        if (!required.contains(it.key()) && !optional.contains(it.key()))
            return false;
    return true;
}

QByteArray read_all(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("„%1“ konnte nicht gelesen werden.").arg(path), file.errorString());
    return file.readAll();
}

int run(const QString& command, const Args& a)
{
    if (command == QStringLiteral("keygen") && has(a, 0, { QStringLiteral("out") })) {
        out(release::keygen(a.options[QStringLiteral("out")]));
        return 0;
    }
    if (command == QStringLiteral("pack") && has(a, 1, { QStringLiteral("version"), QStringLiteral("out") })) {
        const Json listed
            = release::pack(a.positional[0], a.options[QStringLiteral("version")], a.options[QStringLiteral("out")]);
        out(QString::fromStdString(json_text(listed)));
        return 0;
    }
    if (command == QStringLiteral("sign")
        && has(a, 1,
            { QStringLiteral("url"), QStringLiteral("version"), QStringLiteral("minimum-updater"),
                QStringLiteral("notes"), QStringLiteral("key"), QStringLiteral("out") })) {
        const QString key = release::sign({ a.positional[0], a.options[QStringLiteral("url")],
            a.options[QStringLiteral("version")], a.options[QStringLiteral("minimum-updater")],
            a.options[QStringLiteral("notes")], a.options[QStringLiteral("key")], a.options[QStringLiteral("out")] });
        out(QStringLiteral("Signiert mit dem öffentlichen Schlüssel ") + key);
        return 0;
    }
    if (command == QStringLiteral("verify") && has(a, 2, {}, { QStringLiteral("key") })) {
        const Json manifest = update::verify_manifest(
            read_all(a.positional[0]), read_all(a.positional[1]), a.options.value(QStringLiteral("key")));
        out(QString::fromStdString(json_text(manifest)));
        return 0;
    }
    if (command == QStringLiteral("lint") && has(a, 1, { QStringLiteral("manifest") })) {
        const Json manifest = update::check_manifest(read_all(a.options[QStringLiteral("manifest")]));
        QTemporaryDir scratch;
        const Json listed
            = update::extract_package(a.positional[0], scratch.filePath(QStringLiteral("package")), manifest);
        out(QString::fromStdString(json_text(listed)));
        return 0;
    }
    std::fputs(USAGE, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    Args parsed;
    if (args.isEmpty() || !split(args.mid(1), parsed)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    try {
        return run(args[0], parsed);
    } catch (const Error& error) {
        err(error.message());
        return 1;
    }
}
