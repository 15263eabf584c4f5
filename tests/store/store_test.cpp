#include "store/store.h"

#include "core/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tarvo;
using namespace tarvo::store;
using tarvo::test::read_file;
using tarvo::test::write_file;

namespace {

class StoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_tmp;
    QString folder() const { return m_tmp.filePath(QStringLiteral("TARVO-Spielbericht")); }
    QString file(const QString& name) const { return QDir(folder()).filePath(name); }
};

reports::MatchRecord match(const char* league, const char* home, const char* date = "14.09.2024")
{
    reports::MatchRecord m;
    m.form = QStringLiteral("Männer – 4er");
    m.league = QString::fromUtf8(league);
    m.home = QString::fromUtf8(home);
    m.away = QStringLiteral("KC Beispiel");
    m.date = QString::fromUtf8(date);
    return m;
}

} // namespace

TEST_F(StoreTest, MissingFileGivesTheDefaultAndWritesNothing)
{
    const Json defaults = { { "browser", "Edge" }, { "auto", false } };
    EXPECT_EQ(read_json(QStringLiteral("settings.json"), defaults, folder()), defaults);
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(StoreTest, SaveCreatesTheFolderWritesTheFileFormAndLeavesNoTmp)
{
    Json settings = { { "browser", "Firefox" }, { "auto", true }, { "social", { { "sender", "SKC Straße – Nord" } } } };
    save_json(QStringLiteral("settings.json"), settings, folder());
    const QByteArray text = read_file(file(QStringLiteral("settings.json")));
    EXPECT_TRUE(text.contains("\"sender\": \"SKC Straße – Nord\""));
    EXPECT_FALSE(text.endsWith('\n'));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("settings.tmp"))));
    EXPECT_EQ(read_json(QStringLiteral("settings.json"), Json::object(), folder()), settings);
}

TEST_F(StoreTest, InvalidJsonIsReportedAndNeverReplacedByARead)
{
    write_file(file(QStringLiteral("settings.json")), "{\"browser\": ");
    try {
        read_json(QStringLiteral("settings.json"), Json::object(), folder());
        FAIL() << "no error";
    } catch (const InputError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("settings.json")));
    }
    EXPECT_EQ(read_file(file(QStringLiteral("settings.json"))), QByteArray("{\"browser\": "));
}

TEST_F(StoreTest, AFailedSaveKeepsTheOldContent)
{
    save_json(QStringLiteral("history.json"), Json::array({ 1 }), folder());
    // a folder in the way of the temporary file makes the write fail
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("history.tmp"))));
    EXPECT_THROW(save_json(QStringLiteral("history.json"), Json::array({ 1, 2 }), folder()), PlatformError);
    // written as text: CR LF ends its lines on Windows
#ifdef _WIN32
    EXPECT_EQ(read_file(file(QStringLiteral("history.json"))), QByteArray("[\r\n  1\r\n]"));
#else
    EXPECT_EQ(read_file(file(QStringLiteral("history.json"))), QByteArray("[\n  1\n]"));
#endif
}

TEST_F(StoreTest, RecordOnlyAppends)
{
    const auto m = match("Kreisliga Nord Männer", "SKC Müllerstraße");
    record(m, HistoryStatus::Prepared, {}, {}, folder());
    record(m, HistoryStatus::Confirmed, QStringLiteral("Danke"), QStringLiteral("https://x.example/a.png"), folder());
    const Json history = read_json(QStringLiteral("history.json"), Json(), folder());
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]["status"], "vorbereitet");
    EXPECT_EQ(history[0]["detail"], "");
    EXPECT_EQ(history[1]["status"], "bestätigt");
    EXPECT_EQ(history[1]["image_url"], "https://x.example/a.png");
    EXPECT_EQ(history[1]["game"], "SKC Müllerstraße – KC Beispiel");
    EXPECT_EQ(qstr(history[1]["key"]), identity(m));
    std::vector<std::string> keys;
    for (const auto& [k, v] : history[0].items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string> { "key", "time", "game", "status", "detail", "image_url" }));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(qstr(history[0]["time"]))
                    .hasMatch());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("history.tmp"))));
}

TEST(Identity, TrimsAndFoldsCaseFully)
{
    const QString key = identity(match("Bezirksliga A Männer", "SKC Straße"));
    EXPECT_EQ(key.size(), 64);
    EXPECT_EQ(key, key.toLower());
    EXPECT_EQ(identity(match(" bezirksliga a männer", "SKC STRASSE ")), key);
    EXPECT_NE(identity(match("Bezirksliga A Männer", "SKC Straße", "15.09.2024")), key);
    EXPECT_NE(identity(match("Bezirksliga A Männer", "SKC Strase")), key);
}
