#include "core/json_form.h"

#include "core/errors.h"

#include <cstddef>
#include <string>

namespace tarvo {

std::string json_text(const Json& value, int indent)
{
    return value.dump(indent, ' ', false, Json::error_handler_t::strict);
}

QByteArray json_file_text(const Json& value)
{
    QByteArray text = QByteArray::fromStdString(json_text(value, 2));
#ifdef _WIN32
    text.replace("\n", "\r\n");
#endif
    return text;
}

namespace {

// Builds the value with the JSON library's own builder, but refuses a nesting deeper than
// JSON_DEPTH_LIMIT before the level is built and keeps the position of any failure.
class LimitedBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit LimitedBuilder(Json& root)
        : m_builder(root, false)
    {
    }

    bool null() { return m_builder.null(); }
    bool boolean(bool value) { return m_builder.boolean(value); }
    bool number_integer(number_integer_t value) { return m_builder.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return m_builder.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) { return m_builder.number_float(value, text); }
    bool string(string_t& value) { return m_builder.string(value); }
    bool binary(binary_t& value) { return m_builder.binary(value); }
    bool key(string_t& value) { return m_builder.key(value); }
    bool start_object(std::size_t size) { return deeper() && m_builder.start_object(size); }
    bool start_array(std::size_t size) { return deeper() && m_builder.start_array(size); }
    bool end_object()
    {
        --m_depth;
        return m_builder.end_object();
    }
    bool end_array()
    {
        --m_depth;
        return m_builder.end_array();
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& failure)
    {
        m_position = position;
        m_number_too_large = failure.id == 406;
        return false;
    }

    bool too_deep() const { return m_too_deep; }
    bool number_too_large() const { return m_number_too_large; }
    std::size_t position() const { return m_position; }

private:
    bool deeper()
    {
        m_too_deep = ++m_depth > JSON_DEPTH_LIMIT;
        return !m_too_deep;
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_builder;
    int m_depth = 0;
    bool m_too_deep = false;
    bool m_number_too_large = false;
    std::size_t m_position = 0;
};

} // namespace

Json parse_json(const QByteArray& text, const QString& what)
{
    Json value;
    LimitedBuilder builder(value);
    bool complete = false;
    try {
        complete = Json::sax_parse(text.constData(), text.constData() + text.size(), &builder);
    } catch (const Json::exception&) {
        complete = false; // reported below like any other failure of the text
    }
    if (complete)
        return value;
    QString where;
    if (builder.too_deep())
        where = QStringLiteral("mehr als %1 Ebenen verschachtelt").arg(JSON_DEPTH_LIMIT);
    else if (builder.number_too_large())
        where = QStringLiteral("Zeichen %1: Zahl zu groß").arg(qulonglong(builder.position()));
    else
        where = QStringLiteral("Zeichen %1").arg(qulonglong(builder.position()));
    throw InputError(
        QStringLiteral("„%1“ enthält kein gültiges JSON (%2) und wurde nicht verändert.").arg(what, where));
}

QString qstr(const Json& value)
{
    if (value.is_null())
        return {};
    return QString::fromStdString(value.get<std::string>());
}

Json jstr(const QString& text)
{
    return text.toStdString();
}

} // namespace tarvo
