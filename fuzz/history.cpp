// history.json: read from the data folder, every entry and the duplicate check on it.
#include "stored_file.h"

#include "store/history.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    const QString folder = fuzz::folder_with(QStringLiteral("history.json"), data, size);
    fuzz::expect_own_errors([&] {
        const store::History history = store::read_history(folder);
        int unreadable = 0;
        for (const store::HistoryEntry& entry : history.entries) {
            entry.known_status();
            history.last_status(entry.key, &unreadable);
        }
        history.last_status(QStringLiteral("kein Schlüssel"), &unreadable);
        store::history_list(folder);
    });
    return 0;
}
