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

// Thrown by the parser's callback when a level deeper than JSON_DEPTH_LIMIT starts, before it is built.
struct TooDeep { };

// Reads a text that failed once more without building anything, only for the position of the
// failure: the library's exception for a number too large does not carry it.
class FailurePosition final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const Json::exception&) override
    {
        m_position = position;
        return false;
    }

    std::size_t position() const { return m_position; }

private:
    std::size_t m_position = 0;
};

// Hands every event on to `inner`, refuses a level deeper than JSON_DEPTH_LIMIT before it starts
// and keeps where the text fails.
class LimitedEvents final : public nlohmann::json_sax<Json> {
public:
    explicit LimitedEvents(nlohmann::json_sax<Json>& inner)
        : m_inner(inner)
    {
    }

    bool null() override { return m_inner.null(); }
    bool boolean(bool value) override { return m_inner.boolean(value); }
    bool number_integer(number_integer_t value) override { return m_inner.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) override { return m_inner.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) override { return m_inner.number_float(value, text); }
    bool string(string_t& value) override { return m_inner.string(value); }
    bool binary(binary_t& value) override { return m_inner.binary(value); }
    bool start_object(std::size_t size) override { return deeper() && m_inner.start_object(size); }
    bool key(string_t& value) override { return m_inner.key(value); }
    bool end_object() override
    {
        --m_depth;
        return m_inner.end_object();
    }
    bool start_array(std::size_t size) override { return deeper() && m_inner.start_array(size); }
    bool end_array() override
    {
        --m_depth;
        return m_inner.end_array();
    }
    bool parse_error(std::size_t position, const std::string&, const Json::exception& failure) override
    {
        m_place = QStringLiteral("Zeichen %1").arg(qulonglong(position));
        if (failure.id == 406)
            m_place += QStringLiteral(": Zahl zu groß");
        return false;
    }

    const QString& place() const { return m_place; }

private:
    bool deeper()
    {
        if (++m_depth > JSON_DEPTH_LIMIT)
            throw TooDeep();
        return true;
    }

    nlohmann::json_sax<Json>& m_inner;
    int m_depth = 0;
    QString m_place;
};

[[noreturn]] void refuse(const QString& what, const QString& place)
{
    throw JsonTextError(
        QStringLiteral("„%1“ enthält kein gültiges JSON (%2) und wurde nicht verändert.").arg(what, place), place);
}

QString too_deep_place()
{
    return QStringLiteral("mehr als %1 Ebenen verschachtelt").arg(JSON_DEPTH_LIMIT);
}

} // namespace

JsonTextError::JsonTextError(const QString& message, QString place)
    : InputError(message)
    , m_place(std::move(place))
{
}

Json parse_json(const QByteArray& text, const QString& what)
{
    const char* begin = text.constData();
    const char* end = begin + text.size();
    QString place;
    try {
        return Json::parse(begin, end, [](int depth, Json::parse_event_t event, Json&) {
            // the depth counts the levels around the one that starts here
            if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
                && depth >= JSON_DEPTH_LIMIT)
                throw TooDeep();
            return true;
        });
    } catch (const TooDeep&) {
        place = too_deep_place();
    } catch (const Json::exception& failure) {
        FailurePosition reader;
        Json::sax_parse(begin, end, &reader);
        place = QStringLiteral("Zeichen %1").arg(qulonglong(reader.position()));
        if (failure.id == 406)
            place += QStringLiteral(": Zahl zu groß");
    }
    refuse(what, place);
}

void parse_json_events(const QByteArray& text, const QString& what, Json::json_sax_t& events)
{
    LimitedEvents limited(events);
    try {
        if (Json::sax_parse(text.constData(), text.constData() + text.size(), &limited))
            return;
    } catch (const TooDeep&) {
        refuse(what, too_deep_place());
    }
    refuse(what, limited.place());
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
