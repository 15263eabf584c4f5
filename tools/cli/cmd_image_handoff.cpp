// The upload picture and its address rule: prepare, filename, rule checked-url.
#include "command.h"
#include "record_input.h"

#include "core/errors.h"
#include "image_handoff/image_handoff.h"

namespace tarvo::cli {

namespace {

int prepare_cmd(const QStringList& args)
{
    const Args a = split_args(args);
    const reports::MatchRecord record = load_single_record(a.positional);
    const QString out_dir = a.value(QStringLiteral("--out"));
    if (out_dir.isEmpty())
        throw InputError(QStringLiteral("Zielordner mit --out angeben."));
    // the whole settings map, as the handoff passes it; its `social` map styles the picture
    const Json settings
        = a.has(QStringLiteral("--settings")) ? load_json_file(a.value(QStringLiteral("--settings"))) : Json::object();
    out(image_handoff::prepare(record, settings, out_dir));
    return 0;
}

int filename_cmd(const QStringList& args)
{
    out(image_handoff::filename(load_single_record(split_args(args).positional)));
    return 0;
}

int checked_url_cmd(const QStringList& args)
{
    // the address is data, even when it starts with "--"
    if (args.size() != 1)
        throw InputError(QStringLiteral("Aufruf: spielbericht-cli rule checked-url ADDRESS"));
    out(image_handoff::checked_url(args.first()));
    return 0;
}

const Registrar prepare_registrar({ "prepare", "prepare FILE [--settings S.json] --out DIR", 2, prepare_cmd });
// neither reads fonts nor needs the windowing system
const Registrar filename_registrar({ "filename", "filename FILE", 2, filename_cmd, Application::core });
const Registrar checked_url_registrar(
    { "rule checked-url", "rule checked-url ADDRESS", 2, checked_url_cmd, Application::core });

} // namespace

} // namespace tarvo::cli
