#pragma once

#include "core/data_folder.h"
#include "core/json_form.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tarvo::store {

// The status of a history entry, stored as its German word.
enum class HistoryStatus { Prepared, Unclear, Confirmed, Rejected };

// "vorbereitet", "unklar", "bestätigt" or "abgelehnt".
QString status_text(HistoryStatus status);
// The status of a stored word; none for any other text.
std::optional<HistoryStatus> status_named(const QString& text);

// One entry of "history.json" as far as it can be read: a field of the wrong type is shown as
// its JSON text (a number, true/false) or left empty; `readable` is false then.
struct HistoryEntry {
    QString key;
    QString time;
    QString game;
    QString status; // the stored word as it is
    QString detail;
    QString image_url;
    bool readable = true; // an object whose six fields are all texts
    bool key_readable = true; // its `key` is a text: only then can it match a record

    std::optional<HistoryStatus> known_status() const { return status_named(status); }
};

// The history, oldest first.
struct History {
    QList<HistoryEntry> entries;

    // The status text of the last entry with this key, if any; entries whose key cannot be read
    // are no match and are counted in `unreadable`.
    std::optional<QString> last_status(const QString& key, int* unreadable = nullptr) const;
};

// "history.json" of the folder (empty when missing). InputError naming the file's path and what
// to do when the file is no valid JSON list; the file is left as it is.
History read_history(const QString& folder = DATA());
// The same, read on a thread of its own while the caller lays the entries out: `piece` gets them on
// the calling thread as they are read, in pieces in the file's order; after `restart` they come again
// from the first (the file needed the slower reading). Returns all of them, or throws as above.
History read_history(const QString& folder, const std::function<void(const QList<HistoryEntry>&)>& piece,
    const std::function<void()>& restart);
// The entries of a stored list (anything but a list has none).
History history_of(const Json& list);
// The list as it is stored, for appending to it.
Json history_list(const QString& folder = DATA());

// The entry as it is stored, keys in the file's order.
Json history_entry_json(const QString& key, const QString& time, const QString& game, HistoryStatus status,
    const QString& detail, const QString& image_url);

} // namespace tarvo::store
