#pragma once

// Header-only so that every cmd_*.cpp can share it without a change to the tool's CMake file.
#include "core/errors.h"
#include "core/json_form.h"
#include "reports/match_record.h"
#include "reports/parser.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace tarvo::cli {

// A report PDF, or a match record written as JSON (by "parse FILE").
inline reports::MatchRecord load_record(const QString& path)
{
    if (path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw InputError(QStringLiteral("„%1“ kann nicht gelesen werden.").arg(path));
        return reports::record_from_json(parse_json(f.readAll(), path));
    }
    return reports::parse(path);
}

// The one file a command names as its positional argument, read by load_record.
inline reports::MatchRecord load_single_record(const QStringList& positional)
{
    if (positional.size() != 1)
        throw InputError(QStringLiteral("Genau eine Datei angeben."));
    return load_record(positional.first());
}

// A JSON file such as settings.json; InputError when it cannot be read or parsed.
inline Json load_json_file(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw InputError(QStringLiteral("„%1“ kann nicht gelesen werden.").arg(path));
    return parse_json(f.readAll(), path);
}

} // namespace tarvo::cli
