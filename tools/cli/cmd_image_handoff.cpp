// The upload picture, its address rule and the QR code: prepare, filename, rule checked-url, qr.
#include "command.h"
#include "record_input.h"

#include "core/errors.h"
#include "image_handoff/image_handoff.h"
#include "image_handoff/qr_code.h"

#include <QFile>
#include <QImageWriter>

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
    const store::Settings settings(
        a.has(QStringLiteral("--settings")) ? load_json_file(a.value(QStringLiteral("--settings"))) : Json::object());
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

// The QR code exactly as the QR window shows it for the address.
int qr_cmd(const QStringList& args)
{
    const Args a = split_args(args);
    if (a.positional.size() != 1)
        throw InputError(QStringLiteral("Aufruf: spielbericht-cli qr ADDRESS --out FILE.png"));
    const QString out_file = a.value(QStringLiteral("--out"));
    if (out_file.isEmpty())
        throw InputError(QStringLiteral("Zieldatei mit --out angeben."));
    const QImage code = image_handoff::qr_image(image_handoff::checked_url(a.positional.first()));
    QImageWriter writer(out_file, "png");
    if (!writer.write(code))
        throw PlatformError(QStringLiteral("„%1“ kann nicht geschrieben werden.").arg(out_file), writer.errorString());
    out(out_file);
    return 0;
}

const Registrar prepare_registrar({ "prepare", "prepare FILE [--settings S.json] --out DIR", 2, prepare_cmd });
// these read no fonts and need no windowing system
const Registrar qr_registrar({ "qr", "qr ADDRESS --out FILE.png", 2, qr_cmd, Application::core });
const Registrar filename_registrar({ "filename", "filename FILE", 2, filename_cmd, Application::core });
const Registrar checked_url_registrar(
    { "rule checked-url", "rule checked-url ADDRESS", 2, checked_url_cmd, Application::core });

} // namespace

} // namespace tarvo::cli
