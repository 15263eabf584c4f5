#include "command.h"
#include "record_input.h"

#include "core/errors.h"
#include "core/json_form.h"
#include "handoff/transfer.h"

namespace tarvo::cli {

namespace {

// Runs the browser handoff with the build's SITE_HOST; extra browser arguments exist only here and in tests.
const Registrar transfer_cmd(
    { "transfer", "transfer FILE [--settings S.json] [--browser-arg ARG]…", 2, [](const QStringList& a) {
         const Args args = split_args(a);
         const reports::MatchRecord record = load_single_record(args.positional);
         const store::Settings settings = args.has(QStringLiteral("--settings"))
             ? store::Settings(load_json_file(args.value(QStringLiteral("--settings"))))
             : store::Settings(Json::object());
         handoff::BrowserOptions options;
         options.extra_arguments = args.values(QStringLiteral("--browser-arg"));
         const QString text = handoff::transfer(
             record, settings, [](const QString& status) { err(status); },
             [](const QString& address) { err(QStringLiteral("Bildadresse: ") + address); }, options);
         out(text);
         return 0;
     } });

} // namespace

} // namespace tarvo::cli
