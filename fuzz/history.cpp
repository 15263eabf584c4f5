// history.json: read from the data folder, every entry and the duplicate check on it. The readings
// must agree: the window's reading in pieces, the whole reading, and the stored list read by the
// JSON library as the appending does.
#include "stored_file.h"

#include "store/history.h"

#include <cstdlib>
#include <optional>

namespace {

using tarvo::store::HistoryEntry;

bool same(const HistoryEntry& a, const HistoryEntry& b)
{
    return a.key == b.key && a.time == b.time && a.game == b.game && a.status == b.status && a.detail == b.detail
        && a.image_url == b.image_url && a.readable == b.readable && a.key_readable == b.key_readable;
}

bool same(const QList<HistoryEntry>& a, const QList<HistoryEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i]))
            return false;
    return true;
}

// The entries, or none when the reading gave the program's own error.
template <typename Reading> std::optional<QList<HistoryEntry>> entries_or_error(Reading reading)
{
    try {
        return reading();
    } catch (const tarvo::Error&) {
        return std::nullopt;
    }
}

void agree(const std::optional<QList<HistoryEntry>>& a, const std::optional<QList<HistoryEntry>>& b)
{
    if (a.has_value() != b.has_value() || (a && !same(*a, *b)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    const QString folder = fuzz::folder_with(QStringLiteral("history.json"), data, size);
    const auto whole = entries_or_error([&] { return store::read_history(folder).entries; });
    if (whole) {
        const store::History history { *whole };
        int unreadable = 0;
        for (const store::HistoryEntry& entry : history.entries) {
            entry.known_status();
            history.last_status(entry.key, &unreadable);
        }
        history.last_status(QStringLiteral("kein Schlüssel"), &unreadable);
    }
    agree(whole, entries_or_error([&] {
        QList<HistoryEntry> laid_out;
        const store::History read = store::read_history(
            folder, [&](const QList<HistoryEntry>& piece) { laid_out += piece; }, [&] { laid_out.clear(); });
        if (!same(laid_out, read.entries))
            std::abort();
        return read.entries;
    }));
    agree(whole, entries_or_error([&] { return store::history_of(store::history_list(folder)).entries; }));
    return 0;
}
