#include "store/history.h"

#include "core/errors.h"
#include "core/handover.h"
#include "store/settings.h"
#include "store/store.h"

#include <QDir>

#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <iterator>
#include <string_view>
#include <thread>
#include <utility>

namespace tarvo::store {

namespace {

const QString HISTORY_FILE = QStringLiteral("history.json");
// entries handed over at a time while a long history is read; the first piece is smaller, for the
// caller to start on it soon
constexpr qsizetype HISTORY_PIECE = 512;
constexpr qsizetype FIRST_PIECE = 64;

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

// The entries of the stored list as the parser meets them, without building the list: per entry
// each of the six fields as its text, as the JSON text of a number or true/false (the entry is not
// readable then), or empty (missing, null, or a list or object, which also makes it unreadable). A
// key given twice counts with its last value; every other key and anything nested is passed over.
class EntryReader final : public Json::json_sax_t {
public:
    using Pieces = std::function<void(QList<HistoryEntry>&&)>;
    EntryReader() = default;
    // hands the entries on as they are read, in pieces of `piece_size`; take() has the rest then
    EntryReader(Pieces pieces, qsizetype piece_size)
        : m_pieces(std::move(pieces))
        , m_piece_size(piece_size)
    {
    }

    bool is_list() const { return m_list; }
    History take() { return std::move(m_history); }

    bool null() override { return value(Field::Missing, {}); }
    bool boolean(bool v) override { return primitive(Json(v)); }
    bool number_integer(number_integer_t v) override { return primitive(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return primitive(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return primitive(Json(v)); }
    bool string(string_t& v) override { return text(QString::fromStdString(v)); }
    bool binary(binary_t&) override { return value(Field::Other, {}); }
    bool key(string_t& name) override { return field(name); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    bool text(QString v) { return value(Field::Text, std::move(v)); }
    bool field(std::string_view name)
    {
        if (m_depth == 2 && m_in_entry)
            m_field = field_index(name);
        return true;
    }

private:
    struct Field {
        enum Kind { Missing, Text, Other } kind = Missing;
        QString text;
    };
    static constexpr const char* FIELD_NAMES[] = { "key", "time", "game", "status", "detail", "image_url" };

    static int field_index(std::string_view name)
    {
        for (int i = 0; i < int(std::size(FIELD_NAMES)); ++i)
            if (name == FIELD_NAMES[i])
                return i;
        return -1;
    }

    bool primitive(const Json& v) { return value(Field::Other, QString::fromStdString(json_text(v, -1))); }

    // A value where the parser stands: the whole text, an element of the list, or a field of an entry.
    bool value(Field::Kind kind, QString text)
    {
        if (m_depth == 0)
            m_list = false;
        else if (m_depth == 1 && m_list)
            append_unreadable();
        else if (m_depth == 2 && m_in_entry && m_field >= 0)
            m_fields[size_t(m_field)] = { kind, std::move(text) };
        return true;
    }

    bool open(bool object)
    {
        if (m_depth == 0)
            m_list = !object;
        else if (m_depth == 1 && m_list) {
            if (object) {
                m_in_entry = true;
                m_fields = {};
                m_field = -1;
            } else
                append_unreadable();
        } else if (m_depth == 2 && m_in_entry && m_field >= 0)
            m_fields[size_t(m_field)] = { Field::Other, {} };
        ++m_depth;
        return true;
    }

    bool close()
    {
        --m_depth;
        if (m_depth == 2)
            m_field = -1; // a nested value has ended; the next key names the next field
        if (m_depth == 1 && m_in_entry) {
            m_in_entry = false;
            append_entry();
        }
        return true;
    }

    void append_unreadable()
    {
        HistoryEntry entry;
        entry.readable = false;
        entry.key_readable = false;
        m_history.entries.append(std::move(entry));
        hand_on();
    }

    void append_entry()
    {
        HistoryEntry entry;
        entry.key_readable = m_fields[0].kind == Field::Text;
        bool all = entry.key_readable;
        for (const Field& f : m_fields)
            all = all && f.kind != Field::Other;
        entry.readable = all;
        entry.key = std::move(m_fields[0].text);
        entry.time = std::move(m_fields[1].text);
        entry.game = std::move(m_fields[2].text);
        entry.status = std::move(m_fields[3].text);
        entry.detail = std::move(m_fields[4].text);
        entry.image_url = std::move(m_fields[5].text);
        m_history.entries.append(std::move(entry));
        hand_on();
    }

    void hand_on()
    {
        if (m_pieces
            && m_history.entries.size() >= (m_handed_on ? m_piece_size : std::min(m_piece_size, FIRST_PIECE))) {
            m_handed_on = true;
            m_pieces(std::exchange(m_history.entries, {}));
        }
    }

    History m_history;
    Pieces m_pieces;
    qsizetype m_piece_size = 0;
    std::array<Field, std::size(FIELD_NAMES)> m_fields;
    int m_depth = 0; // containers open where the parser stands
    int m_field = -1; // the field being read inside an entry, -1 for any other key
    bool m_list = false; // the whole text is a list
    bool m_in_entry = false;
    bool m_handed_on = false; // a piece has been handed on
};

// The same events through RapidJSON's faster parser, for a file as the program writes it: a list of
// objects whose fields are texts, true/false or null. Anything else (a number, a value nested in a
// field) stops it, and so does every text the full reading might read otherwise; that reading
// starts afresh then and gives the entries or the file's message.
class PlainEvents : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, PlainEvents> {
public:
    explicit PlainEvents(EntryReader& reader)
        : m_reader(reader)
    {
    }

    static bool read(const QByteArray& text, EntryReader& reader)
    {
        // escaped code points (lone surrogates) and invalid UTF-8 are the full reading's to judge, and
        // RapidJSON takes a NUL for the end of the text; the escape is looked for by its backslashes,
        // which the library finds at memory speed (a search for the pair goes byte by byte)
        const std::string_view bytes(text.constData(), size_t(text.size()));
        if (bytes.find('\0') != bytes.npos || bytes.find("\\u") != bytes.npos || !text.isValidUtf8())
            return false;
        // parsed in place, in a copy: the texts are unescaped where they stand, and the full reading
        // still has the file as it is
        QByteArray copy(text.constData(), text.size());
        rapidjson::InsituStringStream stream(copy.data());
        PlainEvents events(reader);
        rapidjson::Reader parser;
        return !parser.Parse<rapidjson::kParseInsituFlag>(stream, events).IsError();
    }

    bool Default() { return false; } // a number
    bool Null() { return m_reader.null(); }
    bool Bool(bool v) { return m_reader.boolean(v); }
    bool String(const char* v, rapidjson::SizeType size, bool)
    {
        return m_reader.text(QString::fromUtf8(v, qsizetype(size)));
    }
    bool Key(const char* name, rapidjson::SizeType size, bool) { return m_reader.field(std::string_view(name, size)); }
    // the list, its entries, or a value at the top: no deeper
    bool StartObject() { return ++m_depth <= 2 && m_reader.start_object(0); }
    bool StartArray() { return ++m_depth <= 1 && m_reader.start_array(0); }
    bool EndObject(rapidjson::SizeType)
    {
        --m_depth;
        return m_reader.end_object();
    }
    bool EndArray(rapidjson::SizeType)
    {
        --m_depth;
        return m_reader.end_array();
    }

private:
    EntryReader& m_reader;
    int m_depth = 0;
};

QString history_path(const QString& folder)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(HISTORY_FILE));
}

[[noreturn]] void no_list(const QString& folder)
{
    throw InputError(file_problem(
        QStringLiteral("„%1“ enthält keine Liste und wurde nicht verändert.").arg(HISTORY_FILE), history_path(folder)));
}

// The entries of the text, through the faster parser where it can, else the full one (`restart` is
// called before it when the faster one has already handed pieces on). For the file of a folder,
// InputError as read_history says; a list in memory (no folder) is known to be one.
History entries_of(const QByteArray& text, const QString* folder, const EntryReader::Pieces& pieces = {},
    const std::function<void()>& restart = {})
{
    EntryReader reader(pieces, HISTORY_PIECE);
    bool handed_on = false;
    const auto note = [&](QList<HistoryEntry>&& piece) {
        handed_on = true;
        pieces(std::move(piece));
    };
    EntryReader fast(pieces ? EntryReader::Pieces(note) : EntryReader::Pieces(), HISTORY_PIECE);
    if (PlainEvents::read(text, fast))
        reader = std::move(fast);
    else {
        if (handed_on && restart)
            restart();
        if (!folder)
            parse_json_events(text, HISTORY_FILE, reader);
        else {
            try {
                parse_json_events(text, HISTORY_FILE, reader);
            } catch (const InputError& e) {
                throw InputError(file_problem(e.message(), history_path(*folder)));
            }
        }
    }
    if (folder && !reader.is_list())
        no_list(*folder);
    return reader.take();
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
    // asked for every entry of a long history: the words are made texts once
    static const std::array<QString, std::size(STATUS_WORDS)> words = [] {
        std::array<QString, std::size(STATUS_WORDS)> texts;
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i] = QString::fromUtf8(STATUS_WORDS[i].word);
        return texts;
    }();
    for (size_t i = 0; i < words.size(); ++i)
        if (text == words[i])
            return STATUS_WORDS[i].status;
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
    Json stored;
    try {
        stored = read_json(HISTORY_FILE, Json::array(), folder);
    } catch (const InputError& e) {
        throw InputError(file_problem(e.message(), history_path(folder)));
    }
    if (!stored.is_array())
        no_list(folder);
    return stored;
}

History history_of(const Json& list)
{
    if (!list.is_array())
        return {};
    return entries_of(QByteArray::fromStdString(json_text(list, -1)), nullptr);
}

History read_history(const QString& folder)
{
    // read straight into the entries: a long history would otherwise be built twice
    const std::optional<QByteArray> text = read_bytes(HISTORY_FILE, folder);
    return text ? entries_of(*text, &folder) : History();
}

History read_history(const QString& folder, const std::function<void(const QList<HistoryEntry>&)>& piece,
    const std::function<void()>& restart)
{
    const std::optional<QByteArray> text = read_bytes(HISTORY_FILE, folder);
    if (!text)
        return {};
    // what the reading thread hands over: a piece, the restart, or its end with the rest or its error
    struct Message {
        enum Kind { Piece, Restart, End } kind;
        QList<HistoryEntry> entries;
        std::exception_ptr error;
    };
    Handover<Message> handed;
    // the thread ends on its own (it never waits for this one) and is joined on the way out, also when
    // a piece throws here
    const std::jthread reading([&] {
        try {
            History rest = entries_of(
                *text, &folder,
                [&](QList<HistoryEntry>&& entries) {
                    handed.post({ Message::Piece, std::move(entries), {} });
                },
                [&] {
                    handed.post({ Message::Restart, {}, {} });
                });
            handed.post({ Message::End, std::move(rest.entries), {} });
        } catch (...) {
            handed.post({ Message::End, {}, std::current_exception() });
        }
    });
    History history;
    for (bool ended = false; !ended;) {
        for (Message& message : handed.take()) {
            if (message.kind == Message::End) {
                ended = true;
                if (message.error)
                    std::rethrow_exception(message.error);
            }
            if (message.kind == Message::Restart) {
                history.entries.clear();
                restart();
                continue;
            }
            if (message.entries.isEmpty())
                continue;
            piece(message.entries);
            history.entries.append(std::move(message.entries));
        }
    }
    return history;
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
