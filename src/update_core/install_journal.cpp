#include "update_core/install_journal.h"

namespace tarvo::update {

namespace {
Json text_list(const QStringList& items)
{
    Json list = Json::array();
    for (const QString& item : items)
        list.push_back(jstr(item));
    return list;
}
} // namespace

Json InstallJournal::to_json() const
{
    Json map = Json::object();
    map["target"] = jstr(target);
    map["old_version"] = jstr(old_version);
    map["new_version"] = jstr(new_version);
    map["status"] = jstr(status);
    map["existing"] = text_list(existing);
    map["attempted"] = text_list(attempted);
    if (error)
        map["error"] = jstr(*error);
    if (rollback_errors)
        map["rollback_errors"] = text_list(*rollback_errors);
    return map;
}

} // namespace tarvo::update
