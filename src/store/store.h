#pragma once

#include "core/data_folder.h"
#include "core/json_form.h"
#include "reports/match_record.h"
#include "store/history.h"

#include <QString>

#include <optional>

namespace tarvo::store {

// The bytes of `name` in the data folder, none when the file does not exist.
std::optional<QByteArray> read_bytes(const QString& name, const QString& folder = DATA());

// The parsed content of `name` in the data folder, or `fallback` when the file does not exist.
// A file that is not valid JSON raises InputError naming the file and is left as it is.
Json read_json(const QString& name, const Json& fallback, const QString& folder = DATA());

// Writes the value in the JSON file form through the ".tmp" sibling and one atomic rename.
void save_json(const QString& name, const Json& value, const QString& folder = DATA());

// The duplicate key of a match: SHA-256 of form|league|home|away|date, trimmed and case-folded.
QString identity(const reports::MatchRecord& record);

// Appends one entry to "history.json" (the history is only ever appended).
void record(const reports::MatchRecord& match, HistoryStatus status, const QString& detail = {},
    const QString& image_url = {}, const QString& folder = DATA());

// The local time stamp of a history entry, "YYYY-MM-DD HH:MM:SS".
QString history_time();

} // namespace tarvo::store
