#include "command.h"
#include "record_input.h"

#include "canvas/club_themes.h"
#include "canvas/png_encoding.h"
#include "core/errors.h"
#include "graphics/social.h"
#include "store/settings.h"

#include <QDir>
#include <QFile>

namespace tarvo::cli {

namespace {

reports::MatchRecord the_record(const Args& a)
{
    if (a.positional.size() != 1)
        throw InputError(QStringLiteral("Genau eine Datei angeben."));
    return load_record(a.positional.first());
}

// The graphic settings of a settings.json (its `social` map); none without --settings.
Json graphic_settings(const Args& a)
{
    if (!a.has(QStringLiteral("--settings")))
        return Json::object();
    return store::Settings(load_json_file(a.value(QStringLiteral("--settings")))).social();
}

int render_cmd(const QStringList& args)
{
    const Args a = split_args(args);
    const reports::MatchRecord record = the_record(a);
    const QString out_dir = a.value(QStringLiteral("--out"));
    if (out_dir.isEmpty())
        throw InputError(QStringLiteral("Zielordner mit --out angeben."));
    const QList<QImage> pages = graphics::render(record, graphic_settings(a),
        a.value(QStringLiteral("--mode"), canvas::mode_name(canvas::Mode::compact)),
        a.value(QStringLiteral("--format")));
    if (!QDir().mkpath(out_dir))
        throw PlatformError(QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(out_dir));
    for (qsizetype n = 0; n < pages.size(); ++n) {
        const QString path = QDir(out_dir).filePath(QStringLiteral("%1.png").arg(n + 1, 2, 10, QLatin1Char('0')));
        QFile f(path);
        const QByteArray png = canvas::png_bytes(pages[n]);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(png) != png.size())
            throw PlatformError(QStringLiteral("„%1“ kann nicht geschrieben werden.").arg(path), f.errorString());
        out(path);
    }
    return 0;
}

int caption_cmd(const QStringList& args)
{
    const Args a = split_args(args);
    const reports::MatchRecord record = the_record(a);
    out(canvas::caption(record, canvas::match_settings(record, graphic_settings(a))));
    return 0;
}

const Registrar render_registrar(
    { "render", "render FILE [--mode M] [--format F] [--settings S.json] --out DIR", 1, render_cmd });
// the post text needs no fonts and no windowing system
const Registrar caption_registrar({ "caption", "caption FILE [--settings S.json]", 1, caption_cmd, Application::core });

} // namespace

} // namespace tarvo::cli
