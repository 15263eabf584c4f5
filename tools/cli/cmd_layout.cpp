#include "command.h"

#include "core/errors.h"
#include "core/json_form.h"
#include "layout/page_presets.h"
#include "layout/template_model.h"
#include "layout/template_renderer.h"
#include "reports/parser.h"

#include <QFile>

namespace tarvo::cli {

namespace {

QByteArray read_all(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw InputError(QStringLiteral("„%1“ kann nicht gelesen werden.").arg(path));
    return f.readAll();
}

Json read_json(const QString& path)
{
    return parse_json(read_all(path), path);
}

// A report PDF, or a match record written as JSON.
reports::MatchRecord load_record(const QString& path)
{
    if (path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
        return reports::record_from_json(read_json(path));
    return reports::parse(path);
}

int whole_number(const QString& text, const QString& what)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw InputError(QStringLiteral("%1 muss eine ganze Zahl sein.").arg(what));
    return n;
}

QString only_positional(const Args& a, const QString& what)
{
    if (a.positional.size() != 1)
        throw InputError(QStringLiteral("Genau %1 angeben.").arg(what));
    return a.positional.first();
}

void print(const Json& value)
{
    out(QString::fromStdString(json_text(value)));
}

int template_command(const QStringList& args)
{
    const Args a = split_args(args, { QStringLiteral("--legacy") });
    const int count = whole_number(only_positional(a, QStringLiteral("eine Duellzahl")), QStringLiteral("COUNT"));
    if (a.has(QStringLiteral("--legacy"))) {
        print(layout::legacy_default_template(count));
        return 0;
    }
    print(layout::default_page(count, a.value(QStringLiteral("--mode"), layout::MAIN_MODE),
        a.value(QStringLiteral("--format"), layout::MAIN_FORMAT),
        layout::page_role(a.value(QStringLiteral("--role"), layout::role_text(layout::PageRole::single)))));
    return 0;
}

int validate_command(const QStringList& args)
{
    const Args a = split_args(args);
    layout::validate_template(read_json(only_positional(a, QStringLiteral("eine Vorlagendatei"))));
    return 0;
}

int arrange_command(const QStringList& args)
{
    const Args a = split_args(args);
    const Json t = read_json(only_positional(a, QStringLiteral("eine Vorlagendatei")));
    if (!a.has(QStringLiteral("--columns")))
        throw InputError(QStringLiteral("Die Spaltenzahl fehlt (--columns N)."));
    print(layout::arrange_blocks(t, whole_number(a.value(QStringLiteral("--columns")), QStringLiteral("--columns"))));
    return 0;
}

int regions_command(const QStringList& args)
{
    const Args a = split_args(args);
    const reports::MatchRecord record = load_record(only_positional(a, QStringLiteral("eine Datei")));
    Json t;
    if (a.has(QStringLiteral("--template"))) {
        t = read_json(a.value(QStringLiteral("--template")));
    } else if (a.has(QStringLiteral("--mode")) || a.has(QStringLiteral("--format"))
        || a.has(QStringLiteral("--role"))) {
        t = layout::default_page(int(record.rows.size()), a.value(QStringLiteral("--mode"), layout::MAIN_MODE),
            a.value(QStringLiteral("--format"), layout::MAIN_FORMAT),
            layout::page_role(a.value(QStringLiteral("--role"), layout::role_text(layout::PageRole::single))));
    }
    const int row_start
        = whole_number(a.value(QStringLiteral("--row-start"), QStringLiteral("0")), QStringLiteral("--row-start"));
    const layout::Rendered r = layout::render_template(record, Json(), t, true, row_start);
    Json regions = Json::array();
    for (const layout::Region& region : r.regions)
        regions.push_back(Json::array(
            { jstr(region.id), region.index, Json::array({ region.left, region.top, region.right, region.bottom }) }));
    Json warnings = Json::array();
    for (const QString& w : r.warnings)
        warnings.push_back(jstr(w));
    if (a.has(QStringLiteral("--png")) && !r.page.save(a.value(QStringLiteral("--png")), "PNG"))
        throw InputError(QStringLiteral("„%1“ kann nicht geschrieben werden.").arg(a.value(QStringLiteral("--png"))));
    print(Json { { "regions", regions }, { "warnings", warnings } });
    return 0;
}

const Registrar template_cmd(
    { "template", "template COUNT [--mode M] [--format F] [--role R] | template COUNT --legacy", 1, template_command });
// checking and arranging a template read no fonts and need no windowing system
const Registrar validate_cmd(
    { "validate-template", "validate-template T.json", 1, validate_command, Application::core });
const Registrar arrange_cmd({ "arrange", "arrange T.json --columns N", 1, arrange_command, Application::core });
const Registrar regions_cmd({ "regions",
    "regions FILE [--template T.json | --mode M --format F --role R] [--row-start N] "
    "[--png SEITE.png]",
    1, regions_command });

} // namespace

} // namespace tarvo::cli
