#pragma once

#include "core/errors.h"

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

// A JSON text that cannot be read. The message names the file; `place` says where the text fails
// ("Zeichen 12", "Zeichen 7: Zahl zu groß", "mehr als 64 Ebenen verschachtelt") for the messages
// of texts that are no file.
class JsonTextError : public InputError {
public:
    JsonTextError(const QString& message, QString place);
    const QString& place() const { return m_place; }

private:
    QString m_place;
};

// Parses JSON text with the library's public parser. Every failure (syntax, a number too large, a
// nesting deeper than JSON_DEPTH_LIMIT, checked before that level is built) becomes a
// JsonTextError naming `what`.
Json parse_json(const QByteArray& text, const QString& what);

// The same reading, each value handed to `events` as the parser meets it (the JSON library's
// event interface) instead of building the whole value: for long files read into types of their own.
void parse_json_events(const QByteArray& text, const QString& what, Json::json_sax_t& events);

QString qstr(const Json& value); // a JSON string as QString ("" for null)
Json jstr(const QString& text); // a QString as JSON string

} // namespace tarvo
