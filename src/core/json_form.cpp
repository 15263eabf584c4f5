#include "core/json_form.h"

#include "core/errors.h"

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

Json parse_json(const QByteArray& text, const QString& what)
{
    try {
        return Json::parse(text.constData(), text.constData() + text.size());
    } catch (const Json::parse_error& e) {
        throw InputError(QStringLiteral("„%1“ enthält kein gültiges JSON (Zeichen %2) und wurde nicht verändert.")
                             .arg(what)
                             .arg(qulonglong(e.byte)));
    }
}

QString qstr(const Json& value)
{
    if (value.is_null())
        return {};
    return QString::fromStdString(value.get<std::string>());
}

Json jstr(const QString& text) { return text.toStdString(); }

}  // namespace tarvo
