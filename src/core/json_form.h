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

// Parses JSON text; a syntax error becomes an InputError naming `what` (a file name or a label).
Json parse_json(const QByteArray& text, const QString& what);

QString qstr(const Json& value);             // a JSON string as QString ("" for null)
Json jstr(const QString& text);              // a QString as JSON string

}  // namespace tarvo
