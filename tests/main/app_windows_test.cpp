// The settings dialog, the history window and the picture windows opened from the main window.
#include "app_fixture.h"
#include "ui/keyboard.h"

#include "core/build_config.h"
#include "core/errors.h"
#include "handoff/login_window.h"
#include "image_handoff/qr_window.h"
#include "main/history_window.h"
#include "main/settings_dialog.h"
#include "store/store.h"
#include "update/update_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace tarvo::test {
namespace {

// Picture addresses in these tests lie below this path on the site's own host. The same path on
// another host is refused when the picture is opened.
const QString PICTURES = QString::fromUtf8(SITE_URL) + QStringLiteral("/sites/default/files/webform/");

// Builds one history entry as it stands in history.json. The key is the same for all of them, so a
// listing that merged entries by key would lose some. An empty url means that the entry has no
// picture.
Json entry(const char* time, const char* status, const QString& url, const char* game, const char* detail = "")
{
    return Json { { "key", std::string(64, 'b') }, { "time", time }, { "game", game }, { "status", status },
        { "detail", detail }, { "image_url", url.toStdString() } };
}

class WindowsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // previews go to a closed loopback port: nothing leaves the machine
        http::HttpOptions nowhere;
        // The value names the host and port asked for, then the address and port to use instead. A
        // request to the site on 443 therefore ends at port 9 of this machine.
        nowhere.connect_to = QString::fromUtf8(SITE_HOST) + QStringLiteral(":443:127.0.0.1:9");
        m_app->set_preview_options(nowhere);
    }
    void write_history(const Json& history)
    {
        write_file(QDir(m_data.path()).filePath(QStringLiteral("history.json")), json_file_text(history));
    }
    // Reads the file and not the settings in memory, so a test sees what the next start would
    // find.
    Json saved_settings() const
    {
        return parse_json(
            read_file(QDir(m_data.path()).filePath(QStringLiteral("settings.json"))), QStringLiteral("s"));
    }
    QList<image_handoff::QrWindow*> qr_windows() const { return m_app->findChildren<image_handoff::QrWindow*>(); }
    // Finds a child by name and notes a failure with that name if there is none. ASSERT_NE cannot
    // be used in a function that returns a value, so the test runs on and the caller gets the null
    // pointer.
    template <typename T> static T* in(QWidget* w, const char* name)
    {
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_F(WindowsTest, TheThreeButtonsAreEnabledAndOpenTheirWindows)
{
    for (const char* name : { "settings_button", "history_button", "qr_button" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(find<QPushButton>(QString::fromLatin1(name))->isEnabled());
    }
    find<QPushButton>(QStringLiteral("settings_button"))->click();
    auto* settings = m_app->findChild<app::SettingsDialog*>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_TRUE(settings->isModal());
    settings->close();

    find<QPushButton>(QStringLiteral("history_button"))->click();
    ASSERT_NE(m_app->findChild<app::HistoryWindow*>(), nullptr);
    // The history can stay open beside the main window, unlike the settings, which are modal.
    EXPECT_FALSE(m_app->findChild<app::HistoryWindow*>()->isModal());

    find<QPushButton>(QStringLiteral("qr_button"))->click();
    ASSERT_EQ(qr_windows().size(), 1);
    // Without any history the picture window still opens and shows this text in place of a
    // preview, with no box.
    EXPECT_EQ(in<QLabel>(qr_windows()[0], "qr_preview")->text(), QStringLiteral("Kein Bild vorhanden"));
    EXPECT_TRUE(m_dialogs.asked().empty());
}

TEST_F(WindowsTest, SettingsDialogShowsAndSavesTheThreeChoices)
{
    m_app->settings().set_automatic(true);
    // The dialog does not show the sender. It is set here so that the saved file can prove that
    // saving keeps what the dialog does not know.
    m_app->settings().set_social(Json { { "sender", "KC Arlenau" } });
    app::SettingsDialog* dialog = m_app->open_settings();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Einstellungen"));
    auto* browser = in<QComboBox>(dialog, "settings_browser");
    QStringList offered;
    for (int i = 0; i < browser->count(); ++i)
        offered.append(browser->itemText(i));
    EXPECT_EQ(offered, QStringList({ QStringLiteral("Edge"), QStringLiteral("Chrome"), QStringLiteral("Firefox") }));
    EXPECT_EQ(browser->currentText(), QStringLiteral("Edge"));
    EXPECT_TRUE(in<QCheckBox>(dialog, "settings_auto")->isChecked());
    EXPECT_TRUE(in<QCheckBox>(dialog, "settings_upload_image")->isChecked()); // on when absent
    // Labels and buttons go into one list, so the test fixes the wording but not which widget
    // carries it.
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        texts.append(ui::plain_text(label->text()));
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        texts.append(ui::plain_text(button->text()));
    for (const QString& expected :
        { QStringLiteral("Browser"), QStringLiteral("Speichern"),
            QStringLiteral("Anmeldung auf ") + QString::fromUtf8(SITE_HOST) + QStringLiteral(" …"),
            QStringLiteral("Version ") + QString::fromUtf8(VERSION) + QStringLiteral(" · Updateprüfung nur auf Wunsch"),
            QStringLiteral("Nach Updates suchen …"),
            QStringLiteral(
                "Aus: Im sichtbaren Browser prüfen und selbst absenden.\nEin: Der Klick auf „Übergeben“ "
                "sendet die Meldung ab.\nBildgestaltung: nach dem PDF-Import unter „Social Media · Bilder“.") })
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    EXPECT_EQ(ui::plain_text(in<QCheckBox>(dialog, "settings_upload_image")->text()),
        QStringLiteral("9:16-Infografik mit hochladen und QR-Code anzeigen"));

    browser->setCurrentText(QStringLiteral("Chrome"));
    in<QCheckBox>(dialog, "settings_auto")->setChecked(false);
    in<QCheckBox>(dialog, "settings_upload_image")->setChecked(false);
    QPointer<app::SettingsDialog> alive = dialog;
    in<QPushButton>(dialog, "settings_save")->click();
    // A widget marked with deleteLater() goes only when its deferred delete event is handled.
    // Sending these events by hand does that now, and the QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    const Json file = saved_settings();
    EXPECT_EQ(file["browser"], "Chrome");
    EXPECT_EQ(file["auto"], false);
    EXPECT_EQ(file["upload_image"], false);
    EXPECT_EQ(file["social"]["sender"], "KC Arlenau");
    EXPECT_EQ(m_app->settings().browser(), store::BrowserKind::Chrome);

    // reopened, the dialog shows what was saved
    app::SettingsDialog* again = m_app->open_settings();
    EXPECT_EQ(in<QComboBox>(again, "settings_browser")->currentText(), QStringLiteral("Chrome"));
    EXPECT_FALSE(in<QCheckBox>(again, "settings_upload_image")->isChecked());
    again->close();
}

TEST_F(WindowsTest, ClosingWithoutSavingKeepsTheSavedBrowserAndTheLoginUsesTheChosenOne)
{
    app::SettingsDialog* dialog = m_app->open_settings();
    in<QComboBox>(dialog, "settings_browser")->setCurrentText(QStringLiteral("Firefox"));
    handoff::LoginWindow* login = dialog->open_login();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->parent(), dialog);
    EXPECT_EQ(login->windowTitle(), QStringLiteral("Anmeldung auf ") + QString::fromUtf8(SITE_HOST));
    login->close();
    dialog->close();
    // The choice of Firefox was never saved, so the settings keep Edge. Opening the login must not
    // save it on the way either, and so no settings.json may appear.
    EXPECT_EQ(m_app->settings().browser(), store::BrowserKind::Edge);
    EXPECT_FALSE(QFile::exists(QDir(m_data.path()).filePath(QStringLiteral("settings.json"))));
}

TEST_F(WindowsTest, LoginAndUpdatesOnlyInformWhileBusy)
{
    // Holds the transfer until the test lets it go. The lambda captures a shared_future because
    // std::function needs something it can copy, which a plain future is not. If an assertion ends
    // the test early, the promise is destroyed, which also makes the future ready and releases the
    // waiting transfer.
    std::shared_ptr<std::promise<void>> go = std::make_shared<std::promise<void>>();
    m_app->set_transfer([wait = go->get_future().share()](const auto&, const auto&, const auto&, const auto&) {
        wait.wait();
        return QStringLiteral("fertig");
    });
    m_app->take_record(sample_record(4));
    // send() returns while the transfer still waits, so the transfer has to run outside the GUI
    // thread; on the same thread the test would never reach set_value().
    m_app->send();
    ASSERT_TRUE(m_app->busy());

    app::SettingsDialog* dialog = m_app->open_settings();
    EXPECT_EQ(dialog->open_login(), nullptr);
    in<QPushButton>(dialog, "settings_updates")->click();
    const auto boxes = m_dialogs.asked(QStringLiteral("information"));
    // One box comes from the login and one from the update button, in the order of the calls.
    // Neither opens its window, and the dialog stays.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Anmeldung"));
    EXPECT_EQ(boxes[1].title, QStringLiteral("Updates"));
    for (const auto& box : boxes)
        EXPECT_EQ(box.text, QStringLiteral("Bitte zuerst die laufende Übertragung abschließen."));
    EXPECT_EQ(dialog->findChildren<handoff::LoginWindow*>().size(), 0);
    EXPECT_EQ(m_app->findChildren<update::UpdateWindow*>().size(), 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(QFile::exists(QDir(m_data.path()).filePath(QStringLiteral("settings.json"))));
    go->set_value();
    // qWaitFor goes on handling events while it waits, so the end of the transfer can reach the
    // window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->busy(); }, 20000));
    EXPECT_TRUE(in<QPushButton>(dialog, "settings_updates")->isEnabled());
    dialog->close();
}

TEST_F(WindowsTest, AFailedSaveKeepsTheDialogOpen)
{
    // a folder where settings.json should be written cannot be replaced by the file
    QDir(m_data.path()).mkpath(QStringLiteral("settings.json"));
    app::SettingsDialog* dialog = m_app->open_settings();
    in<QComboBox>(dialog, "settings_browser")->setCurrentText(QStringLiteral("Firefox"));
    // save() returns false and leaves the dialog open, so the user can try again without losing
    // the choice.
    EXPECT_FALSE(dialog->save());
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("error")).size(), 1u);
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("error"))[0].title, QStringLiteral("Einstellungen nicht gespeichert"));
    EXPECT_TRUE(dialog->isVisible());
    // The choice already holds for this run although the file could not be written.
    EXPECT_EQ(m_app->settings().browser(), store::BrowserKind::Firefox);
    dialog->close();
}

TEST_F(WindowsTest, HistoryListsEveryEntryNewestFirstAndTheConfirmedPictures)
{
    // The file lists the oldest entry first. The four cover a prepared handoff, a confirmed one
    // without a picture and two confirmed ones with a picture.
    write_history(Json::array({
        entry("2025-03-14 18:00:00", "vorbereitet", QString(), "KC Arlenau – ESV Ostwinkel"),
        entry("2025-03-14 18:05:00", "bestätigt", PICTURES + QStringLiteral("a.png"), "KC Arlenau – ESV Ostwinkel",
            "Vielen Dank für Ihre Meldung."),
        entry("2025-03-15 10:00:00", "bestätigt", QString(), "SKC Falkenried – TSV Nord", "Danke."),
        entry("2025-03-16 11:00:00", "bestätigt", PICTURES + QStringLiteral("b.png"), "Blau-Weiß Süd – KV Greif"),
    }));
    app::HistoryWindow* w = m_app->open_history();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Übertragungsverlauf"));
    EXPECT_EQ(w->size(), QSize(850, 400));
    EXPECT_TRUE(w->text()->isReadOnly());
    // An entry is "time | status | game", a line break, the detail and two more line breaks. With
    // an empty detail three breaks follow each other, as after "KV Greif"; "Danke." stands between
    // the first break and the other two.
    EXPECT_EQ(w->text()->toPlainText(),
        QStringLiteral("2025-03-16 11:00:00 | bestätigt | Blau-Weiß Süd – KV Greif\n\n\n"
                       "2025-03-15 10:00:00 | bestätigt | SKC Falkenried – TSV Nord\nDanke.\n\n"
                       "2025-03-14 18:05:00 | bestätigt | KC Arlenau – ESV Ostwinkel\nVielen Dank für Ihre Meldung.\n\n"
                       "2025-03-14 18:00:00 | vorbereitet | KC Arlenau – ESV Ostwinkel\n\n\n"));
    ASSERT_NE(w->images(), nullptr);
    QStringList items;
    for (int i = 0; i < w->images()->count(); ++i)
        items.append(w->images()->itemText(i));
    // Only the two confirmed entries with a picture are offered, and they get numbers of their
    // own. Number 2 is the third entry in the text, so a number must never be used as a position
    // in the history.
    EXPECT_EQ(items,
        QStringList({ QStringLiteral("1: 2025-03-16 11:00:00 | Blau-Weiß Süd – KV Greif"),
            QStringLiteral("2: 2025-03-14 18:05:00 | KC Arlenau – ESV Ostwinkel") }));
    EXPECT_EQ(w->images()->currentIndex(), 0);

    w->images()->setCurrentIndex(1);
    in<QPushButton>(w, "history_qr")->click();
    ASSERT_EQ(qr_windows().size(), 1);
    // The second item has to lead to a.png; counting through all entries instead would land on the
    // one without a picture.
    EXPECT_EQ(qr_windows()[0]->link(), PICTURES + QStringLiteral("a.png"));
    // The picture window belongs to the main window, so it is not destroyed together with the
    // history window.
    EXPECT_EQ(qr_windows()[0]->parent(), m_app.get());
}

TEST_F(WindowsTest, ALongHistoryIsListedWholeAlsoWhenItsEndIsReadTheSlowerWay)
{
    for (const bool number_at_the_end : { false, true }) {
        SCOPED_TRACE(number_at_the_end ? "a number at the end" : "texts only");
        Json history = Json::array();
        QString expected;
        for (int i = 0; i < 1300; ++i) {
            const std::string game = "Spiel " + std::to_string(i);
            history.push_back(entry("2025-03-14 18:00:00", "vorbereitet", QString(), game.c_str()));
            // Newest first means that each later entry goes in front of the text built so far.
            expected.prepend(
                QStringLiteral("2025-03-14 18:00:00 | vorbereitet | %1\n\n\n").arg(QString::fromStdString(game)));
        }
        if (number_at_the_end) {
            // The status is a number here and is listed as "2". The game and the detail are absent
            // and count as empty, which gives "t | 2 | " and three line breaks.
            history.push_back({ { "key", "k" }, { "time", "t" }, { "status", 2 } });
            expected.prepend(QStringLiteral("t | 2 | \n\n\n"));
        }
        write_history(history);
        app::HistoryWindow* w = m_app->open_history();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->text()->toPlainText(), expected);
        // The cursor stands at the start, so a long list opens at its newest entry and not at its
        // end. Filling the text must not leave an undo step behind either.
        EXPECT_EQ(w->text()->textCursor().position(), 0);
        EXPECT_FALSE(w->text()->document()->isUndoAvailable());
        w->close();
    }
}

TEST_F(WindowsTest, EmptyOrMissingHistoryShowsNothing)
{
    // The missing file has to come first, because the second turn writes history.json.
    for (bool missing : { true, false }) {
        SCOPED_TRACE(missing ? "missing" : "empty");
        if (!missing)
            write_history(Json::array());
        app::HistoryWindow* w = m_app->open_history();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->text()->toPlainText(), QString());
        // Without a picture there is neither a list nor a button, so images() can be null and has
        // to be checked before use.
        EXPECT_EQ(w->images(), nullptr);
        EXPECT_EQ(w->findChildren<QPushButton*>().size(), 0);
        w->close();
    }
}

TEST_F(WindowsTest, BrokenHistoryOrAHandEditedAddressShowsABox)
{
    // The path is that of a real picture and only the host is foreign. The entry is listed all the
    // same; the refusal comes when its picture is to be opened.
    write_history(Json::array({ entry("2025-03-16 11:00:00", "bestätigt",
        QStringLiteral("https://anderer.example/sites/default/files/webform/x.png"), "A – B") }));
    app::HistoryWindow* w = m_app->open_history();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->open_selected(), nullptr);
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("error")).size(), 1u);
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("error"))[0].text, QStringLiteral("Keine gültige TARVO-Bildadresse."));
    EXPECT_TRUE(qr_windows().isEmpty());

    // The text breaks off in the middle, so it is not valid JSON.
    write_file(QDir(m_data.path()).filePath(QStringLiteral("history.json")), "[{");
    m_dialogs.clear_asked();
    // A history that cannot be read gives a box and no window. The picture button reads it again
    // for itself and reports under its own title, which makes two errors.
    EXPECT_EQ(m_app->open_history(), nullptr);
    find<QPushButton>(QStringLiteral("qr_button"))->click();
    const auto errors = m_dialogs.asked(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].title, QStringLiteral("Übertragungsverlauf"));
    EXPECT_EQ(errors[1].title, QStringLiteral("Bilder / QR-Codes"));
}

TEST_F(WindowsTest, AConfirmedUploadOpensItsQrWindowAndTheHandoffStaysBusy)
{
    const QString address = PICTURES + QStringLiteral("ticker/bild.png");
    std::shared_ptr<std::promise<void>> go = std::make_shared<std::promise<void>>();
    // Reports the picture first and then waits, so the test can look at the window while the
    // handoff is still running.
    m_app->set_transfer([address, wait = go->get_future().share()](const auto&, const auto&, const auto&,
                            const std::function<void(const QString&)>& on_image) {
        on_image(address);
        wait.wait();
        return QStringLiteral("fertig");
    });
    m_app->take_record(sample_record(4));
    m_app->send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return qr_windows().size() == 1; }, 20000));
    EXPECT_EQ(qr_windows()[0]->link(), address);
    // The part before the bar, where the history list has the time, is empty for the picture just
    // uploaded.
    EXPECT_EQ(in<QComboBox>(qr_windows()[0], "qr_entries")->itemText(0), QStringLiteral(" | Aktuelles Bild"));
    // An open picture window does not mean that the handoff is done; busy() stays true until the
    // transfer itself returns.
    EXPECT_TRUE(m_app->busy());
    go->set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->busy(); }, 20000));
    EXPECT_TRUE(m_dialogs.asked(QStringLiteral("error")).empty());
}

} // namespace
} // namespace tarvo::test
