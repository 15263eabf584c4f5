#include "store/history.h"

#include "core/errors.h"
#include "store/settings.h"
#include "store/store.h"

#include <QDir>

namespace tarvo::store {

namespace {

const QString HISTORY_FILE = QStringLiteral("history.json");

struct StatusWord {
    HistoryStatus status;
    const char* word;
};
const StatusWord STATUS_WORDS[] = {
    { HistoryStatus::Prepared, "vorbereitet" },
    { HistoryStatus::Unclear, "unklar" },
    { HistoryStatus::Confirmed, "bestätigt" },
    { HistoryStatus::Rejected, "abgelehnt" },
};

// A field as text; false when it is present but no text (its JSON text is given then).
bool read_field(const Json& entry, const char* name, QString& into)
{
    const auto it = entry.find(name);
    if (it == entry.end() || it->is_null())
        return true;
    if (it->is_string()) {
        into = qstr(*it);
        return true;
    }
    if (it->is_primitive())
        into = QString::fromStdString(json_text(*it, -1));
    return false;
}

HistoryEntry entry_of(const Json& stored)
{
    HistoryEntry entry;
    if (!stored.is_object()) {
        entry.readable = false;
        entry.key_readable = false;
        return entry;
    }
    const auto key = stored.find("key");
    entry.key_readable = key != stored.end() && key->is_string();
    read_field(stored, "key", entry.key);
    bool all = entry.key_readable;
    all = read_field(stored, "time", entry.time) && all;
    all = read_field(stored, "game", entry.game) && all;
    all = read_field(stored, "status", entry.status) && all;
    all = read_field(stored, "detail", entry.detail) && all;
    all = read_field(stored, "image_url", entry.image_url) && all;
    entry.readable = all;
    return entry;
}

} // namespace

QString status_text(HistoryStatus status)
{
    for (const StatusWord& s : STATUS_WORDS)
        if (s.status == status)
            return QString::fromUtf8(s.word);
    return {};
}

std::optional<HistoryStatus> status_named(const QString& text)
{
    for (const StatusWord& s : STATUS_WORDS)
        if (text == QString::fromUtf8(s.word))
            return s.status;
    return std::nullopt;
}

std::optional<QString> History::last_status(const QString& key, int* unreadable) const
{
    std::optional<QString> status;
    int skipped = 0;
    for (const HistoryEntry& entry : entries) {
        if (!entry.key_readable)
            ++skipped;
        else if (entry.key == key)
            status = entry.status;
    }
    if (unreadable)
        *unreadable = skipped;
    return status;
}

Json history_list(const QString& folder)
{
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(HISTORY_FILE));
    Json stored;
    try {
        stored = read_json(HISTORY_FILE, Json::array(), folder);
    } catch (const InputError& e) {
        throw InputError(file_problem(e.message(), path));
    }
    if (!stored.is_array())
        throw InputError(file_problem(
            QStringLiteral("„%1“ enthält keine Liste und wurde nicht verändert.").arg(HISTORY_FILE), path));
    return stored;
}

History history_of(const Json& list)
{
    History history;
    if (!list.is_array())
        return history;
    history.entries.reserve(qsizetype(list.size()));
    for (const Json& entry : list)
        history.entries.append(entry_of(entry));
    return history;
}

History read_history(const QString& folder)
{
    return history_of(history_list(folder));
}

Json history_entry_json(const QString& key, const QString& time, const QString& game, HistoryStatus status,
    const QString& detail, const QString& image_url)
{
    Json entry = Json::object();
    entry["key"] = jstr(key);
    entry["time"] = jstr(time);
    entry["game"] = jstr(game);
    entry["status"] = jstr(status_text(status));
    entry["detail"] = jstr(detail);
    entry["image_url"] = jstr(image_url);
    return entry;
}

} // namespace tarvo::store
