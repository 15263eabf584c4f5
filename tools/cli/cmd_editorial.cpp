#include "command.h"
#include "record_input.h"

#include "core/errors.h"
#include "core/json_form.h"
#include "editorial/editorial.h"
#include "reports/parser.h"

#include <QFile>
#include <QRegularExpression>

namespace tarvo::cli {

namespace {

std::optional<int> whole_option(const Args& args, const QString& option, const QString& message)
{
    if (!args.has(option))
        return std::nullopt;
    bool ok = false;
    const int value = args.value(option).trimmed().toInt(&ok);
    if (!ok)
        throw InputError(message);
    return value;
}

editorial::PersonalBests bests(const Args& args)
{
    static const QRegularExpression shape(QStringLiteral("^([0-9]+):(home|away)$"));
    editorial::PersonalBests result;
    for (const QString& value : args.values(QStringLiteral("--best"))) {
        const auto m = shape.match(value.trimmed());
        if (!m.hasMatch())
            throw InputError(
                QStringLiteral("Bestleistung als POSITION:home oder POSITION:away angeben, zum Beispiel 2:away."));
        const editorial::Side side
            = m.captured(2) == QStringLiteral("home") ? editorial::Side::home : editorial::Side::away;
        result.insert({ m.captured(1).toInt(), side });
    }
    return result;
}

int report(const QStringList& raw)
{
    const Args args = split_args(raw);
    const reports::MatchRecord record = load_single_record(args.positional);
    editorial::GenerateOptions options;
    options.lanes = whole_option(args, QStringLiteral("--lanes"), QStringLiteral("Bahnanzahl muss 2, 4 oder 6 sein."));
    options.duration
        = whole_option(args, QStringLiteral("--duration"), QStringLiteral("Spieldauer in ganzen Minuten angeben."));
    options.personal_bests = bests(args);
    const QString text
        = editorial::generate(record, args.value(QStringLiteral("--level"), QStringLiteral("Normal")), options);
    if (!text.isEmpty())
        out(text);
    return 0;
}

const Registrar report_cmd({ "report", "report FILE [--level L] [--lanes N] [--duration M] [--best POS:SIDE]…", 1,
    report, Application::core });

} // namespace

} // namespace tarvo::cli
