// Broken and hand-edited data files at the start and in every window that reads them: one German
// message, the file unchanged, the program still running.
#include "app_fixture.h"
#include "broken_files.h"

#include "graphics/social_window.h"
#include "main/history_window.h"
#include "main/settings_dialog.h"
#include "store/store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tarvo::test {
namespace {

constexpr int SEND_WAIT_MS = 20000; // generous: only a hung worker ever reaches it

void expect_file_message(const QString& text, const QString& path, const char* says)
{
    EXPECT_TRUE(text.contains(QString::fromUtf8(says))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bitte die Datei korrigieren oder entfernen."))) << text.toStdString();
}

TEST(BrokenFiles, ABrokenSettingsFileEndsTheStartWithItsMessage)
{
    std::vector<BrokenFile> cases = broken_json_files();
    cases.push_back({ "a list", QByteArrayLiteral("[1, 2]"), "keine Einstellungen" });
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        const QString path = data.filePath(QStringLiteral("settings.json"));
        write_file(path, c.text);
        ScriptedDialogs dialogs;
        EXPECT_FALSE(app::read_start_settings(dialogs, data.path()));
        ASSERT_EQ(dialogs.asked().size(), 1u);
        expect_file_message(dialogs.asked()[0].text, path, c.says);
        EXPECT_TRUE(dialogs.asked()[0].text.endsWith(QStringLiteral("Das Programm wird beendet.")));
        EXPECT_EQ(read_file(path), c.text);
    }
}

class BrokenHistory : public AppTest {
protected:
    QString history_path() const { return QDir(m_data.path()).filePath(QStringLiteral("history.json")); }

    void set_counting_transfer()
    {
        m_app->set_transfer([this](const reports::MatchRecord&, const store::Settings&, const auto&, const auto&) {
            ++m_handoffs;
            return QStringLiteral("fertig");
        });
    }

    int m_handoffs = 0;
};

TEST_F(BrokenHistory, EveryReaderShowsTheFilesMessageAndTheProgramGoesOn)
{
    set_counting_transfer();
    m_app->take_record(sample_record(4));
    std::vector<BrokenFile> cases = broken_json_files();
    cases.push_back({ "an object", QByteArrayLiteral("{\"a\": 1}"), "keine Liste" });
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(history_path(), c.text);
        m_dialogs.clear_asked();
        find<QPushButton>(QStringLiteral("history_button"))->click();
        find<QPushButton>(QStringLiteral("qr_button"))->click();
        m_app->send();
        EXPECT_FALSE(m_app->busy());
        const auto errors = m_dialogs.asked(QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 3u);
        EXPECT_EQ(errors[0].title, QStringLiteral("Übertragungsverlauf"));
        EXPECT_EQ(errors[1].title, QStringLiteral("Bilder / QR-Codes"));
        EXPECT_EQ(errors[2].title, QStringLiteral("Übergabe nicht abgeschlossen"));
        for (const auto& error : errors)
            expect_file_message(error.text, history_path(), c.says);
        EXPECT_EQ(read_file(history_path()), c.text);
        EXPECT_TRUE(m_app->findChildren<app::HistoryWindow*>().isEmpty());
    }
    EXPECT_EQ(m_handoffs, 0);
}

TEST_F(BrokenHistory, EntriesOfTheWrongTypeAreShownAndNeverStopAHandoff)
{
    set_counting_transfer();
    const reports::MatchRecord record = sample_record(4);
    const QByteArray text = "[{\"key\": 5, \"time\": \"2025-03-14 18:00:00\", \"game\": [\"A\"], \"status\": 7},\n"
                            " \"kein Eintrag\",\n"
                            " {\"key\": \""
        + store::identity(record).toUtf8() + "\", \"time\": 1, \"status\": \"bestätigt\", \"image_url\": 3}]";
    write_file(history_path(), text);

    app::HistoryWindow* window = m_app->open_history();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->text()->toPlainText().contains(QStringLiteral("2025-03-14 18:00:00 | 7 | ")));
    EXPECT_TRUE(window->text()->toPlainText().startsWith(QStringLiteral("1 | bestätigt | ")));
    // an address of the wrong type is listed as far as it can be read, and refused when chosen
    ASSERT_NE(window->images(), nullptr);
    EXPECT_EQ(window->images()->count(), 1);
    EXPECT_EQ(window->open_selected(), nullptr);
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("error")).size(), 1u);
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("error"))[0].text, QStringLiteral("Keine gültige TARVO-Bildadresse."));
    m_dialogs.clear_asked();
    window->close();

    m_app->take_record(record);
    m_dialogs.answer_yes_no(true);
    m_app->send();
    // the readable entry of this match is found; the two unreadable ones are said once
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("yes_no")).size(), 1u);
    EXPECT_TRUE(
        m_dialogs.asked(QStringLiteral("yes_no"))[0].text.contains(QStringLiteral("Letzter Status: bestätigt")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->busy(); }, SEND_WAIT_MS));
    EXPECT_EQ(m_handoffs, 1);
    EXPECT_TRUE(m_dialogs.asked(QStringLiteral("error")).empty());
    EXPECT_EQ(read_file(history_path()), text);

    // without a readable entry of this match the handoff starts at once, and the status line says why
    write_file(history_path(), "[{\"key\": 5}, {\"key\": null}]");
    m_app->send();
    EXPECT_TRUE(m_app->status()->text().contains(QStringLiteral("2 Einträge im Übertragungsverlauf sind unlesbar")))
        << m_app->status()->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->busy(); }, SEND_WAIT_MS));
    EXPECT_EQ(m_handoffs, 2);
}

// Every key of the settings with a value of another type, and keys of a later version.
Json wrong_typed_settings()
{
    return Json::parse(R"({"later": {"x": [1]}, "browser": 5, "auto": "ja", "upload_image": null,
        "login_enabled": "true", "login_username": ["Max"], "social": {"sender": 3, "mode": 5, "title": false},
        "club_themes": "keine", "social_drafts": [1], "export_folder": 7})");
}

class WrongTypedSettings : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        m_app = std::make_unique<app::App>(m_dialogs, store::Settings(wrong_typed_settings()), m_data.path());
    }
    Json saved() const
    {
        return parse_json(
            read_file(QDir(m_data.path()).filePath(QStringLiteral("settings.json"))), QStringLiteral("s"));
    }
};

TEST_F(WrongTypedSettings, EveryWindowShowsTheDefaultsAndASaveKeepsWhatItDoesNotSet)
{
    app::SettingsDialog* dialog = m_app->open_settings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("settings_browser"))->currentText(), QStringLiteral("Edge"));
    EXPECT_FALSE(dialog->findChild<QCheckBox*>(QStringLiteral("settings_auto"))->isChecked());
    EXPECT_TRUE(dialog->findChild<QCheckBox*>(QStringLiteral("settings_upload_image"))->isChecked());
    handoff::LoginWindow* login = dialog->open_login();
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->findChild<QCheckBox*>(QStringLiteral("login_enabled"))->isChecked());
    EXPECT_TRUE(login->findChild<QLineEdit*>(QStringLiteral("login_username"))->text().isEmpty());
    login->close();
    ASSERT_TRUE(dialog->save());

    Json expected = wrong_typed_settings();
    expected["browser"] = "Edge";
    expected["auto"] = false;
    expected["upload_image"] = true;
    EXPECT_EQ(saved(), expected); // the keys the dialog sets, in their places; everything else as it was

    m_app->take_record(sample_record(4));
    graphics::SocialWindow* social = m_app->open_social();
    ASSERT_NE(social, nullptr);
    EXPECT_TRUE(social->post_text().startsWith(QStringLiteral("3 | "))) << social->post_text().toStdString();
    EXPECT_EQ(social->mode(), QStringLiteral("Ausführlich")); // a mode of the wrong type: the default
    social->close();
    EXPECT_TRUE(m_dialogs.asked(QStringLiteral("error")).empty());
}

} // namespace
} // namespace tarvo::test
