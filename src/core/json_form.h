#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

namespace tarvo {

using Json = nlohmann::ordered_json;

// The program's one JSON file form: UTF-8 without BOM, non-ASCII as is, two-blank indent,
// keys in map order, no line break after the last line, CR LF line ends on Windows only.
QByteArray json_file_text(const Json& value);

// The same text with the indent of the given width and '\n' line ends on every platform.
std::string json_text(const Json& value, int indent = 2);

// How deep arrays and objects may nest in any JSON the program reads; far above any file of its own.
constexpr int JSON_DEPTH_LIMIT = 64;

// Parses JSON text. Every failure (syntax, a number too large, a nesting deeper than
// JSON_DEPTH_LIMIT, checked before that level is built) becomes an InputError naming `what`.
Json parse_json(const QByteArray& text, const QString& what);

QString qstr(const Json& value); // a JSON string as QString ("" for null)
Json jstr(const QString& text); // a QString as JSON string

} // namespace tarvo
