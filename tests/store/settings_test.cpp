// The typed settings store and the typed history reader.
#include "broken_files.h"
#include "store/history.h"
#include "store/settings.h"
#include "store/store.h"
#include "test_support.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace tarvo::store {
namespace {

using test::read_file;
using test::write_file;

TEST(Settings, AFirstStartHasEdgeAndManualMode)
{
    const Settings fresh;
    EXPECT_EQ(json_text(fresh.map(), -1), R"({"browser":"Edge","auto":false})");
    EXPECT_EQ(fresh.browser(), BrowserKind::Edge);
    EXPECT_FALSE(fresh.automatic());
    EXPECT_TRUE(fresh.upload_image());
    EXPECT_FALSE(fresh.login_enabled());
    EXPECT_EQ(fresh.login_username(), QString());
    EXPECT_EQ(fresh.social(), Json::object());
    EXPECT_EQ(fresh.export_folder(), QString());
    EXPECT_EQ(fresh.pdf_folder(), QString());
}

TEST(Settings, AValueOfTheWrongTypeReadsAsTheDefault)
{
    // every key with a value of another type, and some unknown ones
    const Json stored = Json::parse(R"({"zeta": [1, {"x": null}], "browser": 5, "auto": "ja", "upload_image": 0,
        "login_enabled": "true", "login_username": ["Max"], "social": "kaputt", "club_themes": [1],
        "social_drafts": {"abc": 7}, "export_folder": false, "pdf_folder": {"a": 1}, "alpha": 1e300})");
    const Settings s(stored);
    EXPECT_EQ(s.browser(), BrowserKind::Edge);
    EXPECT_FALSE(s.automatic());
    EXPECT_TRUE(s.upload_image());
    EXPECT_FALSE(s.login_enabled());
    EXPECT_EQ(s.login_username(), QString());
    EXPECT_EQ(s.social(), Json::object());
    EXPECT_EQ(s.club_theme(QStringLiteral("KC Arlenau")), Json::object());
    EXPECT_EQ(s.social_draft(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(s.export_folder(), QString());
    EXPECT_EQ(s.pdf_folder(), QString());
    EXPECT_EQ(s.map(), stored); // nothing read changes the map
}

TEST(Settings, ABrowserNameNoLongerOfferedReadsAsTheDefault)
{
    struct Case {
        const char* stored;
        BrowserKind browser;
    } cases[] = { { "Chrome", BrowserKind::Chrome }, { "Firefox", BrowserKind::Firefox },
        { "Opera", BrowserKind::Edge }, { "chrome", BrowserKind::Edge }, { "", BrowserKind::Edge } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(Settings(Json { { "browser", c.stored } }).browser(), c.browser);
    }
    for (const BrowserKind b : browsers())
        EXPECT_EQ(browser_named(browser_name(b)), b);
}

TEST(Settings, ASetterChangesOnlyItsKeyAndKeepsTheOrder)
{
    const Json stored = Json::parse(R"({"zeta": 1, "auto": "ja", "social": {"sender": 3}, "export_folder": 2})");
    Settings s(stored);
    s.set_automatic(true);
    s.set_login_username(QStringLiteral("Max"));
    s.set_club_theme(QStringLiteral("KC Arlenau"), Json { { "title", "A" } });
    s.set_social_draft(QStringLiteral("id"), QStringLiteral("Text"));
    EXPECT_EQ(json_text(s.map(), -1),
        R"({"zeta":1,"auto":true,"social":{"sender":3},"export_folder":2,"login_username":"Max",)"
        R"("club_themes":{"KC Arlenau":{"title":"A"}},"social_drafts":{"id":"Text"}})");
    EXPECT_EQ(s.social(), Json({ { "sender", 3 } })); // a map is given as it is; its readers check its values
    EXPECT_EQ(s.social_draft(QStringLiteral("id")), QStringLiteral("Text"));
}

TEST(Settings, ReadAndSaveKeepEveryByteOfWhatTheyDoNotChange)
{
    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("settings.json"));
    const QByteArray text = "{\n  \"später\": {\n    \"x\": [\n      1,\n      2\n    ]\n  },\n  \"browser\": 7,\n"
                            "  \"auto\": true\n}";
    write_file(path, text);
    const Settings s = Settings::read(data.path());
    EXPECT_TRUE(s.automatic());
    s.save(data.path());
    EXPECT_EQ(read_file(path).replace("\r\n", "\n"), text);
    EXPECT_EQ(Settings::read(data.filePath(QStringLiteral("neu"))), Settings()); // a missing file
}

TEST(Settings, ABrokenFileGivesItsMessageAndStaysAsItIs)
{
    std::vector<test::BrokenFile> cases = test::broken_json_files();
    cases.push_back({ "a list", QByteArrayLiteral("[1, 2]"), "keine Einstellungen" });
    for (const test::BrokenFile& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        const QString path = data.filePath(QStringLiteral("settings.json"));
        write_file(path, c.text);
        try {
            Settings::read(data.path());
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("„settings.json“"))) << e.what();
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Bitte die Datei korrigieren oder entfernen.")))
                << e.what();
        }
        EXPECT_EQ(read_file(path), c.text);
    }
}

TEST(Settings, AByteOrderMarkIsRead)
{
    QTemporaryDir data;
    write_file(data.filePath(QStringLiteral("settings.json")), QByteArrayLiteral("\xEF\xBB\xBF{\"auto\": true}"));
    EXPECT_TRUE(Settings::read(data.path()).automatic());
}

TEST(History, StatusesHaveTheirStoredWords)
{
    const struct {
        HistoryStatus status;
        const char* word;
    } cases[] = { { HistoryStatus::Prepared, "vorbereitet" }, { HistoryStatus::Unclear, "unklar" },
        { HistoryStatus::Confirmed, "bestätigt" }, { HistoryStatus::Rejected, "abgelehnt" } };
    for (const auto& c : cases) {
        EXPECT_EQ(status_text(c.status), QString::fromUtf8(c.word));
        EXPECT_EQ(status_named(QString::fromUtf8(c.word)), c.status);
    }
    EXPECT_EQ(status_named(QStringLiteral("Bestätigt")), std::nullopt);
}

// The history as the window and the duplicate question read it: from the file, and from a list in memory.
std::vector<std::pair<const char*, std::function<History(const QByteArray&)>>> history_readers()
{
    return {
        { "file",
            [](const QByteArray& text) {
                QTemporaryDir data;
                write_file(data.filePath(QStringLiteral("history.json")), text);
                return read_history(data.path());
            } },
        { "list", [](const QByteArray& text) { return history_of(Json::parse(text.toStdString())); } },
    };
}

TEST(History, EntriesOfTheWrongTypeAreReadAsFarAsTheyCanBe)
{
    for (const auto& [reader, read] : history_readers()) {
        SCOPED_TRACE(reader);
        const History h = read(QByteArrayLiteral(R"([
        {"key": "k1", "time": "t", "game": "A – B", "status": "bestätigt", "detail": "d", "image_url": "u"},
        {"key": 5, "time": 20250314, "game": null, "status": true, "detail": ["x"]},
        "kein Eintrag",
        {"time": "t3", "status": "unklar"},
        {"key": "k1", "status": 3}
    ])"));
        ASSERT_EQ(h.entries.size(), 5);
        EXPECT_TRUE(h.entries[0].readable);
        EXPECT_EQ(h.entries[0].known_status(), HistoryStatus::Confirmed);
        EXPECT_FALSE(h.entries[1].readable);
        EXPECT_FALSE(h.entries[1].key_readable);
        EXPECT_EQ(h.entries[1].key, QStringLiteral("5"));
        EXPECT_EQ(h.entries[1].time, QStringLiteral("20250314"));
        EXPECT_EQ(h.entries[1].status, QStringLiteral("true"));
        EXPECT_EQ(h.entries[1].detail, QString());
        EXPECT_FALSE(h.entries[2].key_readable);
        EXPECT_FALSE(h.entries[3].key_readable); // no key at all
        EXPECT_EQ(h.entries[3].known_status(), HistoryStatus::Unclear);

        int unreadable = -1;
        EXPECT_EQ(h.last_status(QStringLiteral("k1"), &unreadable), QStringLiteral("3"));
        EXPECT_EQ(unreadable, 3);
        EXPECT_EQ(h.last_status(QStringLiteral("5")), std::nullopt); // a number is no key
    }
}

TEST(History, OtherKeysNestingAndRepeatedKeys)
{
    const struct {
        const char* name;
        const char* text;
        const char* key; // the one entry's fields
        const char* status;
        const char* detail;
        bool readable;
    } cases[] = {
        { "other keys are passed over", R"([{"x": 1, "key": "k", "status": "unklar", "y": {"status": "z"}}])", "k",
            "unklar", "", true },
        { "a field's own keys inside are no fields", R"([{"key": "k", "detail": {"status": 1, "key": "n"}}])", "k", "",
            "", false },
        { "a list inside a field", R"([{"key": "k", "status": [{"key": "n"}, 2], "detail": "d"}])", "k", "", "d",
            false },
        { "the last of a repeated key", R"([{"key": "a", "status": 1, "key": "b", "status": "abgelehnt"}])", "b",
            "abgelehnt", "", true },
        { "a number's JSON text", R"([{"key": "k", "status": 2.50, "detail": -0}])", "k", "2.5", "0", false },
        { "a large whole number", R"([{"key": "k", "status": 18446744073709551615}])", "k", "18446744073709551615", "",
            false },
    };
    for (const auto& [reader, read] : history_readers())
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(reader) + ": " + c.name);
            const History h = read(QByteArray(c.text));
            ASSERT_EQ(h.entries.size(), 1);
            EXPECT_EQ(h.entries[0].key, QString::fromUtf8(c.key));
            EXPECT_EQ(h.entries[0].status, QString::fromUtf8(c.status));
            EXPECT_EQ(h.entries[0].detail, QString::fromUtf8(c.detail));
            EXPECT_EQ(h.entries[0].readable, c.readable);
        }
}

TEST(History, TextsAreReadExactlyAsJsonReadsThem)
{
    const struct {
        const char* name;
        QByteArray text;
        const char* key; // the one entry's key, or null when the file is refused
        bool readable = true;
    } cases[] = {
        { "escapes", QByteArrayLiteral(R"([{"key": "a\"\\\/\b\f\n\r\tz"}])"), "a\"\\/\b\f\n\r\tz" },
        { "a surrogate pair", QByteArrayLiteral(R"([{"key": "\ud83c\udfb3"}])"), "\xF0\x9F\x8E\xB3" },
        { "a byte order mark", QByteArrayLiteral("\xEF\xBB\xBF[{\"key\": \"k\"}]"), "k" },
        { "true, false and null", QByteArrayLiteral(R"([{"key": "k", "status": null, "detail": false}])"), "k", false },
        { "a lone surrogate", QByteArrayLiteral(R"([{"key": "\udc00"}])"), nullptr },
        { "a control character in a text", QByteArrayLiteral("[{\"key\": \"a\tb\"}]"), nullptr },
        { "an encoded surrogate", QByteArrayLiteral("[{\"key\": \"\xED\xA0\x80\"}]"), nullptr },
        { "an overlong encoding", QByteArrayLiteral("[{\"key\": \"\xC0\xAF\"}]"), nullptr },
        { "a NUL ends the text", QByteArrayLiteral("[{\"key\": \"k\"}]\0[]"), "k" },
        { "a comma after the last entry", QByteArrayLiteral(R"([{"key": "k"},])"), nullptr },
        { "a second list", QByteArrayLiteral(R"([{"key": "k"}] [])"), nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        write_file(data.filePath(QStringLiteral("history.json")), c.text);
        try {
            const History h = read_history(data.path());
            ASSERT_NE(c.key, nullptr) << "read";
            ASSERT_EQ(h.entries.size(), 1);
            EXPECT_EQ(h.entries[0].key, QString::fromUtf8(c.key));
            EXPECT_EQ(h.entries[0].readable, c.readable);
        } catch (const InputError& e) {
            EXPECT_EQ(c.key, nullptr) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("kein gültiges JSON"))) << e.what();
        }
    }
}

// A long history read while its pieces are laid out: the pieces since the last restart are the
// entries, in the file's order, and a broken file gives the message of the plain reading.
TEST(History, ALongHistoryReadInPiecesIsTheWholeHistory)
{
    const auto entries = [](int count, const char* last) {
        QByteArray text = "[";
        for (int i = 0; i < count; ++i)
            text += "{\"key\": \"k" + QByteArray::number(i) + "\", \"status\": \"unklar\"},";
        return text + last + "]";
    };
    const struct {
        const char* name;
        QByteArray text;
        int restarts; // at least
    } cases[] = {
        { "texts only", entries(1500, R"({"key": "z"})"), 0 },
        { "a number at the end", entries(1500, R"({"key": "z", "status": 1})"), 1 },
        { "broken at the end", entries(1500, R"({"key": )"), 0 },
        { "not one piece", entries(3, R"({"key": "z"})"), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        write_file(data.filePath(QStringLiteral("history.json")), c.text);
        std::optional<History> plain;
        QString plain_error;
        try {
            plain = read_history(data.path());
        } catch (const InputError& e) {
            plain_error = e.message();
        }
        QList<HistoryEntry> pieces;
        int restarts = 0;
        try {
            const History h = read_history(
                data.path(), [&](const QList<HistoryEntry>& piece) { pieces.append(piece); },
                [&] {
                    pieces.clear();
                    ++restarts;
                });
            ASSERT_TRUE(plain.has_value()) << "read in pieces";
            ASSERT_EQ(h.entries.size(), plain->entries.size());
            ASSERT_EQ(pieces.size(), h.entries.size());
            for (qsizetype i = 0; i < h.entries.size(); ++i) {
                EXPECT_EQ(h.entries[i].key, plain->entries[i].key);
                EXPECT_EQ(pieces[i].key, plain->entries[i].key);
                EXPECT_EQ(h.entries[i].status, plain->entries[i].status);
                EXPECT_EQ(h.entries[i].readable, plain->entries[i].readable);
            }
            EXPECT_GE(restarts, c.restarts);
        } catch (const InputError& e) {
            EXPECT_FALSE(plain.has_value());
            EXPECT_EQ(e.message(), plain_error);
        }
    }
}

TEST(History, AMissingFileIsAnEmptyHistory)
{
    QTemporaryDir data;
    EXPECT_TRUE(read_history(data.path()).entries.isEmpty());
    write_file(data.filePath(QStringLiteral("history.json")), QByteArrayLiteral(" [ ] "));
    EXPECT_TRUE(read_history(data.path()).entries.isEmpty());
}

TEST(History, ABrokenFileGivesItsMessageAndStaysAsItIs)
{
    std::vector<test::BrokenFile> cases = test::broken_json_files();
    cases.push_back({ "an object", QByteArrayLiteral("{\"a\": 1}"), "keine Liste" });
    for (const test::BrokenFile& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        const QString path = data.filePath(QStringLiteral("history.json"));
        write_file(path, c.text);
        for (const auto& read : { std::function<void()>([&] { read_history(data.path()); }), std::function<void()>([&] {
                                     reports::MatchRecord m;
                                     record(m, HistoryStatus::Prepared, {}, {}, data.path());
                                 }) }) {
            try {
                read();
                ADD_FAILURE() << "no error";
            } catch (const InputError& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.what();
                EXPECT_TRUE(e.message().contains(QStringLiteral("„history.json“"))) << e.what();
                EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.what();
                EXPECT_TRUE(e.message().contains(QStringLiteral("Bitte die Datei korrigieren oder entfernen.")));
            }
            EXPECT_EQ(read_file(path), c.text);
        }
    }
}

} // namespace
} // namespace tarvo::store
