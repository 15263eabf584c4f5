/*
 * These tests open the picture window through show_qr() and check its entry list, QR code, link,
 * preview and buttons. Each test gets its own local HTTPS server, data folder and parent widget,
 * writes history.json first if it needs one, then opens the window and reads the child widgets by
 * object name. Previews arrive asynchronously, so a test must let the event loop run before it
 * looks at them. The server handlers count requests in an atomic shared with the test, which shows
 * whether a download was started at all.
 */
#include "core/build_config.h"
#include "core/errors.h"
#include "core/json_form.h"
#include "https_server.h"
#include "image_handoff/qr_window.h"
#include "qr_decode.h"
#include "test_support.h"
#include "ui/keyboard.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "print_qstring.h"

#include <atomic>
#include <thread>

namespace tarvo::image_handoff {
namespace {

const QString SITE = QStringLiteral("https://") + QString::fromUtf8(SITE_HOST);
const QString PICTURES = SITE + QStringLiteral("/sites/default/files/webform/");
// Doubles as the "still loading" state: the redirect test waits for the label to leave this text.
const QString LOADING = QStringLiteral("Bildvorschau wird geladen …");

// Encodes a single-colour picture in memory. PNG is lossless and the format has no alpha, so a
// test can tell the pictures apart by comparing one pixel exactly.
QByteArray flat_png(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The key is the same for every entry, so entries made here differ only in time, status, address
// and game.
Json entry(const QString& time, const QString& status, const QString& url, const QString& game)
{
    return Json { { "key", std::string(64, 'a') }, { "time", time.toStdString() }, { "game", game.toStdString() },
        { "status", status.toStdString() }, { "detail", "" }, { "image_url", url.toStdString() } };
}

// Records the addresses the window would open in the system's browser.
class Opened : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this slot by the name given to setUrlHandler(), so renaming it also
    // means changing the string in SetUp().
    void open(const QUrl& url) { urls.append(url); }
};

class QrWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All routes are registered before start(), so the table no longer changes once the server
        // can answer.
        auto& r = m_server.routes();
        const auto picture = [&](const char* name, QByteArray body, int delay_ms = 0) {
            // The handler keeps its own copy of the body and runs on a server thread, so the delay
            // does not block the window's event loop.
            r.Get(std::string("/sites/default/files/webform/") + name,
                [this, body, delay_ms](const httplib::Request&, httplib::Response& res) {
                    // Counted before the delay: m_requests tells that a request has arrived, not
                    // that its answer has been sent.
                    ++m_requests;
                    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
                    res.set_content(body.toStdString(), "image/png");
                });
        };
        picture("gruen.png", flat_png(600, 1200, Qt::darkGreen));
        picture("blau.png", flat_png(800, 400, Qt::blue));
        // The 1500 ms delay lets a later request for another picture overtake this one.
        picture("langsam-rot.png", flat_png(300, 300, Qt::red), 1500);
        // The target's path is one that is accepted on the right host, so only the foreign host
        // can be the reason for refusing it.
        r.Get("/sites/default/files/webform/fremd.png", [this](const httplib::Request&, httplib::Response& res) {
            ++m_requests;
            res.set_redirect("https://anderer.example/sites/default/files/webform/gruen.png", 302);
        });
        m_server.start();
        m_parent.resize(200, 100);
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_opened, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_opened, "open");
    }

    void TearDown() override
    {
        // URL handlers are registered for the whole process, while m_opened dies with the fixture.
        // Without this a later openUrl() would still be directed at it.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    // Call this before open(), which reads the history and throws if the file is broken.
    void write_history(const Json& history)
    {
        test::write_file(m_data.filePath(QStringLiteral("history.json")), json_file_text(history));
    }

    // The window becomes a child of m_parent, which owns it, so tests do not delete the returned
    // pointer.
    QrWindow* open(const QString& address = {}, bool load_preview = true)
    {
        return show_qr(&m_parent, m_data.path(), address, load_preview, m_server.options());
    }

    // The object names are a contract with the window: findChild() returns null for an unknown
    // name, and the helpers below use the result unchecked.
    template <typename T> static T* child(QrWindow* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    static QString preview_text(QrWindow* w) { return child<QLabel>(w, "qr_preview")->text(); }
    // A label without a pixmap gives a null image, so isNull() here means that no preview is
    // shown.
    static QImage preview_image(QrWindow* w) { return child<QLabel>(w, "qr_preview")->pixmap().toImage(); }
    static QImage code(QrWindow* w) { return child<QLabel>(w, "qr_code")->pixmap().toImage(); }
    static QStringList items(QrWindow* w)
    {
        QStringList texts;
        auto* box = child<QComboBox>(w, "qr_entries");
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }

    // The declaration order matters: m_ca needs the path of m_tmp and m_server needs m_ca.
    // Destruction runs the other way, so m_parent and its windows go before the server, and m_tmp
    // goes last.
    QTemporaryDir m_tmp;
    QTemporaryDir m_data;
    test::TestCa m_ca { m_tmp.path() };
    test::HttpsServer m_server { m_ca };
    // Atomic because the server's threads increment it while the test thread reads it.
    std::atomic<int> m_requests { 0 };
    QWidget m_parent;
    Opened m_opened;
};

TEST_F(QrWindowTest, NewAddressComesFirstAsCurrentPictureWithItsCodeAndPreview)
{
    // The second entry is newer but has no address, so it must not appear in the list.
    write_history(Json::array({
        entry(QStringLiteral("2025-03-14 18:05:00"), QStringLiteral("bestätigt"), PICTURES + QStringLiteral("blau.png"),
            QStringLiteral("KC Arlenau – ESV Ostwinkel")),
        entry(QStringLiteral("2025-03-15 10:00:00"), QStringLiteral("vorbereitet"), QString(), QStringLiteral("A – B")),
    }));
    const QString address = PICTURES + QStringLiteral("gruen.png");
    QrWindow* w = open(address);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Übermittelte Bilder · QR-Code"));
    EXPECT_EQ(w->size(), QSize(1000, 780));
    EXPECT_EQ(w->minimumSize(), QSize(850, 650));
    EXPECT_EQ(
        ui::plain_text(child<QLabel>(w, "qr_heading")->text()), QStringLiteral("Übermittelte Bilder · neueste zuerst"));
    // An item is time and game joined by " | ". The new address has no time yet, so its text
    // starts with the separator.
    EXPECT_EQ(items(w),
        QStringList({ QStringLiteral(" | Aktuelles Bild"),
            QStringLiteral("2025-03-14 18:05:00 | KC Arlenau – ESV Ostwinkel") }));
    EXPECT_EQ(child<QComboBox>(w, "qr_entries")->currentIndex(), 0);
    EXPECT_EQ(w->link(), address);
    EXPECT_EQ(child<QLineEdit>(w, "qr_link")->text(), address);
    EXPECT_TRUE(child<QLineEdit>(w, "qr_link")->isReadOnly());
    // Decoding the drawn code proves that it carries the full address, whatever the size or
    // pattern of the code.
    EXPECT_EQ(test::decode_qr(code(w)), QStringList { address });
    EXPECT_EQ(child<QLabel>(w, "qr_status")->text(), QStringLiteral("QR-Code scannen, Bild öffnen und speichern."));
    EXPECT_EQ(preview_text(w), LOADING);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview_image(w).isNull(); }, 10000));
    // The height is the limiting side: 1200 is scaled to 590, and 600 × 590 / 1200 gives a width
    // of 295.
    EXPECT_EQ(preview_image(w).size(), QSize(295, 590));
    EXPECT_EQ(preview_image(w).pixelColor(100, 100), QColor(Qt::darkGreen));
    // Setting a pixmap on a QLabel clears its text, so the loading message disappears together
    // with the wait.
    EXPECT_EQ(preview_text(w), QString());
}

TEST_F(QrWindowTest, AddressFromTheHistoryIsSelectedAndNotAddedAgain)
{
    write_history(Json::array({
        entry(QStringLiteral("2025-03-14 18:05:00"), QStringLiteral("bestätigt"), PICTURES + QStringLiteral("blau.png"),
            QStringLiteral("Erstes")),
        entry(QStringLiteral("2025-03-16 18:05:00"), QStringLiteral("bestätigt"),
            PICTURES + QStringLiteral("gruen.png"), QStringLiteral("Neuestes")),
    }));
    QrWindow* w = open(PICTURES + QStringLiteral("blau.png"), false);
    EXPECT_EQ(items(w),
        QStringList(
            { QStringLiteral("2025-03-16 18:05:00 | Neuestes"), QStringLiteral("2025-03-14 18:05:00 | Erstes") }));
    // The file lists the older entry first but the window shows the newest first, so blau.png is
    // found at index 1.
    EXPECT_EQ(child<QComboBox>(w, "qr_entries")->currentIndex(), 1);
    EXPECT_EQ(test::decode_qr(code(w)), QStringList { PICTURES + QStringLiteral("blau.png") });

    // without an address the newest comes first and is selected
    QrWindow* plain = open({}, false);
    EXPECT_EQ(child<QComboBox>(plain, "qr_entries")->currentIndex(), 0);
    EXPECT_EQ(plain->link(), PICTURES + QStringLiteral("gruen.png"));
}

TEST_F(QrWindowTest, EmptyHistoryWithoutAddressShowsNoPictureAndButtonsDoNothing)
{
    // A known clipboard text makes it visible if the copy button writes something, even an empty
    // string.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    QrWindow* w = open();
    EXPECT_EQ(items(w), QStringList());
    EXPECT_EQ(preview_text(w), QStringLiteral("Kein Bild vorhanden"));
    EXPECT_TRUE(code(w).isNull());
    EXPECT_EQ(child<QLabel>(w, "qr_status")->text(), QString());
    EXPECT_EQ(w->link(), QString());
    child<QPushButton>(w, "qr_copy")->click();
    child<QPushButton>(w, "qr_open")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
    EXPECT_TRUE(m_opened.urls.isEmpty());
}

TEST_F(QrWindowTest, ButtonsCopyAndOpenTheLink)
{
    const QString address = PICTURES + QStringLiteral("blau.png");
    QrWindow* w = open(address, false);
    child<QPushButton>(w, "qr_copy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    child<QPushButton>(w, "qr_open")->click();
    // The handlers set in SetUp() receive the address, so no browser is started.
    EXPECT_EQ(m_opened.urls, QList<QUrl> { QUrl(address) });
}

TEST_F(QrWindowTest, UncheckedAddressOpensNoWindow)
{
    // Counting top-level widgets also finds a window opened without a parent, which the
    // findChildren() check below would miss.
    const int before = int(QApplication::topLevelWidgets().size());
    // Each address breaks one rule: a foreign host, an added port, a folder outside webform.
    for (const QString& bad : { QStringLiteral("https://anderer.example/sites/default/files/webform/x.png"),
             SITE + QStringLiteral(":8443/sites/default/files/webform/x.png"),
             SITE + QStringLiteral("/sites/default/files/x.png") }) {
        SCOPED_TRACE(bad.toStdString());
        try {
            open(bad);
            // Reached only if open() returned without throwing.
            ADD_FAILURE() << "a window opened";
        } catch (const InputError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Keine gültige TARVO-Bildadresse."));
        }
    }
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before);
    EXPECT_EQ(m_parent.findChildren<QrWindow*>().size(), 0);
}

TEST_F(QrWindowTest, WithoutPreviewNothingIsRequested)
{
    QrWindow* w = open(PICTURES + QStringLiteral("gruen.png"), false);
    // Waits long enough for a download to start, then polls once by hand so that the check does
    // not hang on the timing of the window's own polling.
    QTest::qWait(600);
    w->poll();
    EXPECT_EQ(preview_text(w), LOADING);
    EXPECT_TRUE(preview_image(w).isNull());
    EXPECT_EQ(m_requests.load(), 0);
}

TEST_F(QrWindowTest, RedirectToAnotherHostShowsThePreviewMessageAndKeepsTheCode)
{
    const QString address = PICTURES + QStringLiteral("fremd.png");
    QrWindow* w = open(address);
    // Ends on either outcome, a message or a picture; the checks below decide which one it was.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview_text(w) != LOADING; }, 10000));
    EXPECT_EQ(
        preview_text(w), QStringLiteral("Bildvorschau nicht erreichbar. Der gespeicherte Link bleibt verfügbar."));
    EXPECT_TRUE(preview_image(w).isNull());
    EXPECT_EQ(test::decode_qr(code(w)), QStringList { address });
    EXPECT_EQ(w->link(), address);
    // The one request is for fremd.png itself. Had the redirect target been fetched from this
    // server, its handler would have counted a second one.
    EXPECT_EQ(m_requests.load(), 1);
}

TEST_F(QrWindowTest, ALateDownloadNeverReplacesTheNewerSelection)
{
    write_history(Json::array({
        entry(QStringLiteral("2025-03-14 18:05:00"), QStringLiteral("bestätigt"), PICTURES + QStringLiteral("blau.png"),
            QStringLiteral("Schnell")),
        entry(QStringLiteral("2025-03-15 18:05:00"), QStringLiteral("bestätigt"),
            PICTURES + QStringLiteral("langsam-rot.png"), QStringLiteral("Langsam")),
    }));
    QrWindow* w = open();
    EXPECT_EQ(w->link(), PICTURES + QStringLiteral("langsam-rot.png"));
    // Kept to show that select() raises the generation by exactly one, which sets the running
    // download apart from the new selection.
    const int first = w->generation();
    w->select(1);
    EXPECT_EQ(w->generation(), first + 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview_image(w).isNull(); }, 10000));
    EXPECT_EQ(preview_image(w).pixelColor(10, 10), QColor(Qt::blue));
    // the slow one arrives afterwards and is dropped
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_requests.load() == 2; }, 10000));
    // The slow request is counted on arrival and answered 1500 ms later, so 1800 ms leaves about
    // 300 ms for its answer to come in.
    QTest::qWait(1800);
    w->poll();
    EXPECT_EQ(preview_image(w).pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(w->link(), PICTURES + QStringLiteral("blau.png"));
}

TEST_F(QrWindowTest, HandEditedAddressShowsItsMessageWithoutCodeOrRequest)
{
    write_history(Json::array({
        entry(QStringLiteral("2025-03-14 18:05:00"), QStringLiteral("bestätigt"), PICTURES + QStringLiteral("blau.png"),
            QStringLiteral("Gut")),
        entry(QStringLiteral("2025-03-15 18:05:00"), QStringLiteral("bestätigt"),
            QStringLiteral("https://anderer.example/sites/default/files/webform/x.png"), QStringLiteral("Bearbeitet")),
    }));
    // The edited entry is the newest, so it is the one selected on opening.
    QrWindow* w = open({}, true);
    EXPECT_EQ(child<QLabel>(w, "qr_status")->text(), QStringLiteral("Keine gültige TARVO-Bildadresse."));
    EXPECT_TRUE(code(w).isNull());
    EXPECT_EQ(w->link(), QString());
    EXPECT_EQ(preview_text(w), QStringLiteral("Kein Bild vorhanden"));
    w->select(1);
    EXPECT_EQ(test::decode_qr(code(w)), QStringList { PICTURES + QStringLiteral("blau.png") });
    // Goes back at once, while the download started for blau.png may still be running.
    w->select(0);
    EXPECT_TRUE(code(w).isNull());
    // the good entry's download may finish, but it no longer shows
    QTest::qWait(800);
    w->poll();
    EXPECT_EQ(preview_text(w), QStringLiteral("Kein Bild vorhanden"));
    // The one request belongs to blau.png; selecting the edited entry twice added none.
    EXPECT_EQ(m_requests.load(), 1);
}

TEST_F(QrWindowTest, AnAddressTooLongForACodeShowsItsMessageInsteadOfEndingTheProgram)
{
    // Host and folder are right, so the address check passes and the code generator is what
    // refuses it: the largest QR code holds 2953 bytes, and the letters alone take 3000.
    const QString too_long = PICTURES + QString(3000, QLatin1Char('a')) + QStringLiteral(".png");
    write_history(Json::array({
        entry(QStringLiteral("2025-03-14 18:05:00"), QStringLiteral("bestätigt"), PICTURES + QStringLiteral("blau.png"),
            QStringLiteral("Gut")),
        entry(QStringLiteral("2025-03-15 18:05:00"), QStringLiteral("bestätigt"), too_long, QStringLiteral("Lang")),
    }));
    QrWindow* w = open({}, true);
    EXPECT_EQ(
        child<QLabel>(w, "qr_status")->text(), QStringLiteral("Für diese Adresse kann kein QR-Code erzeugt werden."));
    EXPECT_TRUE(code(w).isNull());
    EXPECT_EQ(w->link(), QString());
    // The failure must leave the window usable, so another entry still gets its code.
    w->select(1);
    EXPECT_EQ(test::decode_qr(code(w)), QStringList { PICTURES + QStringLiteral("blau.png") });
}

TEST_F(QrWindowTest, ClosingOrDestroyingTheParentEndsWindowAndPoll)
{
    QPointer<QrWindow> closed = open(PICTURES + QStringLiteral("blau.png"), false);
    closed->close();
    // Closing only schedules the deletion. No event loop runs here, so the pending delete is
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());

    // A parent of its own, because this one is deleted in the middle of the test.
    auto* parent = new QWidget;
    QPointer<QrWindow> child_window
        = show_qr(parent, m_data.path(), PICTURES + QStringLiteral("gruen.png"), true, m_server.options());
    delete parent; // the download still runs and posts into a queue that outlives the window
    EXPECT_TRUE(child_window.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_requests.load() == 1; }, 10000));
    // Gives the answer time to arrive after the window is gone; reaching the end without a crash
    // is the check.
    QTest::qWait(300);
}

TEST_F(QrWindowTest, BrokenHistoryFailsBeforeAnyWindow)
{
    // Not valid JSON, so the error has to come from reading the history, before a window is built.
    test::write_file(m_data.filePath(QStringLiteral("history.json")), "[ kaputt");
    EXPECT_THROW(open(), InputError);
    EXPECT_EQ(m_parent.findChildren<QrWindow*>().size(), 0);
}

} // namespace
} // namespace tarvo::image_handoff

#include "qr_window_test.moc"
