#include "command.h"
#include "record_input.h"

#include "core/errors.h"
#include "core/json_form.h"
#include "handoff/payload.h"
#include "reports/parser.h"
#include "reports/validate.h"
#include "store/store.h"

namespace tarvo::cli {

namespace {

Json fields(const handoff::FieldList& list)
{
    Json j = Json::object();
    for (const auto& [k, v] : list)
        j[k.toStdString()] = v.toStdString();
    return j;
}

const Registrar parse_cmd({ "parse", "parse FILE", 2,
    [](const QStringList& a) {
        out(QString::fromStdString(json_text(reports::to_json(load_single_record(a)))));
        return 0;
    },
    Application::core });

const Registrar check_cmd({ "check", "check FILE", 2,
    [](const QStringList& a) {
        const QStringList messages = reports::validate(load_single_record(a));
        for (const QString& m : messages)
            out(m);
        return messages.isEmpty() ? 0 : 1;
    },
    Application::core });

const Registrar payload_cmd({ "payload", "payload FILE", 2,
    [](const QStringList& a) {
        const handoff::Payload p = handoff::payload(load_single_record(a));
        Json j;
        j["text"] = fields(p.text);
        j["select"] = fields(p.select);
        out(QString::fromStdString(json_text(j)));
        return 0;
    },
    Application::core });

const Registrar identity_cmd({ "identity", "identity FILE", 2,
    [](const QStringList& a) {
        out(store::identity(load_single_record(a)));
        return 0;
    },
    Application::core });

} // namespace

} // namespace tarvo::cli
