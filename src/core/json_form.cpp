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
        place = QStringLiteral("mehr als %1 Ebenen verschachtelt").arg(JSON_DEPTH_LIMIT);
    } catch (const Json::exception& failure) {
        FailurePosition reader;
        Json::sax_parse(begin, end, &reader);
        place = QStringLiteral("Zeichen %1").arg(qulonglong(reader.position()));
        if (failure.id == 406)
            place += QStringLiteral(": Zahl zu groß");
    }
    throw JsonTextError(
        QStringLiteral("„%1“ enthält kein gültiges JSON (%2) und wurde nicht verändert.").arg(what, place), place);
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
