// The remote-controlled browsers themselves, Chromium over the DevTools pipe and Firefox over
// WebDriver BiDi, on pages of the test website.
#include "browser_fixture.h"

#include "handoff/site_login.h"
#include "handoff/start_cache.h"
#include "test_support.h"

#include <functional>
#include <thread>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::handoff;
using tarvo::test::TestSite;

namespace {

// The failure's message, or "" when there was none.
QString failure(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

// A page of form fields for the element operations.
const char* const FORM_PAGE = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>Felder</title></head><body>
<form id="f" onsubmit="return false">
<input id="kurz" name="kurz" maxlength="5" value="alt">
<textarea id="text" name="text"></textarea>
<select id="liga"><option value="">- Auswahl -</option><option value="1">Bezirksliga   Nord</option>
<option value="2">Kreisliga "Süd"</option></select>
<input id="datei" type="file">
<p id="sichtbar">  Sichtbarer Text  </p><p id="versteckt" style="display:none">weg</p>
<a id="link" href="?q=ziel">Ziel</a>
<button id="knopf" type="button" onmousedown="document.getElementById('log').textContent += 'down '"
 onclick="document.getElementById('log').textContent += 'click'">Knopf</button>
<div id="log"></div><div class="box"><span class="inner">eins</span><span class="inner">zwei</span></div>
</form>
<div id="events"></div>
<script>
const note = (what) => { const log = document.getElementById('events'); if (!log.textContent.endsWith(what + ' ')) log.textContent += what + ' '; };
for (const id of ['kurz', 'text', 'liga'])
  document.getElementById(id).addEventListener('input', () => note(id));
document.getElementById('datei').addEventListener('change', (e) => note('datei:' + e.target.files[0].name));
</script></body></html>)";

class BrowserTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        TARVO_REQUIRE_BROWSER(browser());
        site = std::make_unique<TestSite>();
    }
    QString browser() const { return QString::fromUtf8(GetParam()); }

    std::unique_ptr<TestSite> site;
};

// The element operations that the handoff uses, as a page sees them.
TEST_P(BrowserTest, ElementOperationsActLikeAUser)
{
    site->set_page(QStringLiteral("felder"), QString::fromUtf8(FORM_PAGE));
    auto driver = test::open_browser(*site, browser());
    driver->open(TestSite::url(QStringLiteral("/?q=felder")));
    EXPECT_EQ(driver->current_url(), TestSite::url(QStringLiteral("/?q=felder")));

    // typing keeps maxlength, replaces what clear removed and fires the page's input events
    const Element short_field = driver->find(By::id, QStringLiteral("kurz"));
    EXPECT_EQ(driver->value(short_field), QStringLiteral("alt"));
    driver->clear(short_field);
    driver->type(short_field, QStringLiteral("Sportkegelclub"));
    EXPECT_EQ(driver->value(short_field), QStringLiteral("Sport"));
    const Element text = driver->find(By::name, QStringLiteral("text"));
    const QString report
        = QStringLiteral("Erster Absatz mit „Anführungszeichen“ und 5,5 Punkten.\n\nZweiter Absatz: Ölmühle ✓");
    driver->type(text, report);
    EXPECT_EQ(driver->value(text), report);
    driver->replace_text(text, QStringLiteral("Neu"));
    EXPECT_EQ(driver->value(text), QStringLiteral("Neu"));

    // selection by visible text (blanks collapsed) and by value; a missing option fails in German
    const Element league = driver->find(By::id, QStringLiteral("liga"));
    driver->select_by_text(league, QStringLiteral("Bezirksliga Nord"));
    EXPECT_EQ(driver->value(league), QStringLiteral("1"));
    driver->select_by_value(league, QStringLiteral("2"));
    EXPECT_EQ(driver->value(league), QStringLiteral("2"));
    EXPECT_EQ(failure([&] { driver->select_by_text(league, QStringLiteral("Landesliga")); }),
        browser() + QStringLiteral(": In der Auswahlliste fehlt die Option „Landesliga“."));

    // a file input receives the path
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("bild.png"));
    test::write_file(picture, QByteArray("\x89PNG"));
    driver->type(driver->find(By::id, QStringLiteral("datei")), picture);

    // a real mouse click: the page sees mousedown before click
    driver->click(driver->find(By::id, QStringLiteral("knopf")));
    EXPECT_EQ(driver->text(driver->find(By::id, QStringLiteral("log"))), QStringLiteral("down click"));

    EXPECT_EQ(driver->text(driver->find(By::id, QStringLiteral("sichtbar"))), QStringLiteral("Sichtbarer Text"));
    EXPECT_TRUE(driver->displayed(driver->find(By::id, QStringLiteral("sichtbar"))));
    EXPECT_FALSE(driver->displayed(driver->find(By::id, QStringLiteral("versteckt"))));
    EXPECT_EQ(driver->attribute(driver->find(By::id, QStringLiteral("link")), QStringLiteral("href")),
        QStringLiteral("?q=ziel"));
    EXPECT_EQ(driver->property(driver->find(By::id, QStringLiteral("link")), QStringLiteral("href")),
        TestSite::url(QStringLiteral("/?q=ziel")));
    EXPECT_EQ(driver->attribute(driver->find(By::id, QStringLiteral("link")), QStringLiteral("fehlt")), QString());

    // searches inside an element, by CSS, XPath and tag; a missing element fails in German
    const Element box = driver->find(By::css, QStringLiteral(".box"));
    const std::vector<Element> inner = driver->find_all_in(box, By::css, QStringLiteral(".inner"));
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(driver->text(inner[1]), QStringLiteral("zwei"));
    EXPECT_EQ(driver->find_all(By::xpath, QStringLiteral("//span[@class='inner']")).size(), 2u);
    EXPECT_EQ(driver->find_all(By::tag, QStringLiteral("select")).size(), 1u);
    EXPECT_TRUE(driver->find_all(By::id, QStringLiteral("gibt-es-nicht")).empty());
    EXPECT_EQ(failure([&] { driver->find(By::id, QStringLiteral("gibt-es-nicht")); }),
        browser() + QStringLiteral(": Auf der Seite fehlt das Element id „gibt-es-nicht“."));

    // the input events the page saw, in order (each field once in a row)
    EXPECT_EQ(
        driver->text(driver->find(By::id, QStringLiteral("events"))), QStringLiteral("kurz text liga datei:bild.png"));

    // an element of a page that was left is reported as replaced, so that waits look again
    driver->open(TestSite::url(QStringLiteral("/?q=node/150")));
    EXPECT_THROW(driver->value(short_field), StaleElement);
    EXPECT_EQ(driver->window_handles().size(), 1);
}

// Filling fields by their ids, in order, empties each, types as a user would (maxlength, line
// breaks, umlauts, the page's input events) and gives what each holds afterwards; a missing field
// fails in German, after the ones before it and before the ones after it.
TEST_P(BrowserTest, FillingFieldsTypesAndReadsBack)
{
    site->set_page(QStringLiteral("felder"), QString::fromUtf8(FORM_PAGE));
    auto driver = test::open_browser(*site, browser());
    driver->open(TestSite::url(QStringLiteral("/?q=felder")));
    const QString report = QStringLiteral("Erster Absatz: „Ölmühle“ ✓\r\n\r\nZweiter Absatz mit 5,5 Punkten.");
    const QString typed = QString(report).remove(QLatin1Char('\r'));
    EXPECT_EQ(driver->fill_texts(
                  { { QStringLiteral("kurz"), QStringLiteral("Sportkegelclub") }, { QStringLiteral("text"), report } }),
        (std::vector<QString> { QStringLiteral("Sport"), typed }));
    EXPECT_EQ(driver->value(driver->find(By::id, QStringLiteral("text"))), typed);
    EXPECT_EQ(failure([&] {
        driver->fill_texts(
            { { QStringLiteral("kurz"), QString() }, { QStringLiteral("gibt-es-nicht"), QStringLiteral("x") },
                { QStringLiteral("text"), QStringLiteral("nie") } });
    }),
        browser() + QStringLiteral(": Auf der Seite fehlt das Element id „gibt-es-nicht“."));
    EXPECT_EQ(driver->value(driver->find(By::id, QStringLiteral("kurz"))), QString());
    EXPECT_EQ(driver->value(driver->find(By::id, QStringLiteral("text"))), typed);
    EXPECT_EQ(driver->fill_text(QStringLiteral("kurz"), QStringLiteral("Gut")), QStringLiteral("Gut"));
    EXPECT_EQ(driver->text(driver->find(By::id, QStringLiteral("events"))), QStringLiteral("kurz text kurz"));
}

// Selecting by value in lists found by their ids sets each in order with the page's change events; a
// missing list or option fails in German, after the lists before it and before the ones after it.
TEST_P(BrowserTest, SelectingValuesSetsEachListInOrder)
{
    site->set_page(QStringLiteral("listen"),
        QStringLiteral("<select id=\"tag\"><option value=\"\">-</option><option value=\"1\">1</option>"
                       "<option value=\"2\">2</option><option value=\"3\">3</option></select>"
                       "<select id=\"monat\"><option value=\"\">-</option><option value=\"1\">Jan</option>"
                       "<option value=\"2\">Feb</option></select><div id=\"events\"></div><script>"
                       "for (const id of ['tag', 'monat']) document.getElementById(id).addEventListener('change', "
                       "(e) => { document.getElementById('events').textContent += id + '=' + e.target.value + ' '; });"
                       "</script>"));
    auto driver = test::open_browser(*site, browser());
    driver->open(TestSite::url(QStringLiteral("/?q=listen")));
    const auto value_of = [&](const char* id) { return driver->value(driver->find(By::id, QString::fromUtf8(id))); };
    driver->select_values(
        { { QStringLiteral("tag"), QStringLiteral("2") }, { QStringLiteral("monat"), QStringLiteral("1") } });
    EXPECT_EQ(value_of("tag"), QStringLiteral("2"));
    EXPECT_EQ(value_of("monat"), QStringLiteral("1"));
    EXPECT_EQ(failure([&] {
        driver->select_values(
            { { QStringLiteral("tag"), QStringLiteral("3") }, { QStringLiteral("gibt-es-nicht"), QStringLiteral("1") },
                { QStringLiteral("monat"), QStringLiteral("2") } });
    }),
        browser() + QStringLiteral(": Auf der Seite fehlt das Element id „gibt-es-nicht“."));
    EXPECT_EQ(failure([&] {
        driver->select_values(
            { { QStringLiteral("monat"), QStringLiteral("9") }, { QStringLiteral("tag"), QStringLiteral("1") } });
    }),
        browser() + QStringLiteral(": In der Auswahlliste fehlt die Option mit dem Wert „9“."));
    EXPECT_EQ(value_of("tag"), QStringLiteral("3"));
    EXPECT_EQ(value_of("monat"), QStringLiteral("1"));
    EXPECT_EQ(driver->text(driver->find(By::id, QStringLiteral("events"))), QStringLiteral("tag=2 monat=1 tag=3"));
}

// An element asked about while its page is being left (a form's answer loading, as after a login)
// is reported as replaced, whichever way the browser says it, so that a wait looks again.
TEST_P(BrowserTest, AnElementOfAPageBeingLeftIsReplaced)
{
    site->set_page(QStringLiteral("start"), QStringLiteral("<a id=\"weiter\" href=\"?q=ziel\">weiter</a>"));
    site->set_page(QStringLiteral("ziel"), QStringLiteral("<p>Ziel</p>"));
    auto driver = test::open_browser(*site, browser());
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        driver->open(TestSite::url(QStringLiteral("/?q=start")));
        const Element body = driver->find(By::tag, QStringLiteral("body"));
        driver->click(driver->find(By::id, QStringLiteral("weiter")));
        bool replaced = false;
        for (int i = 0; i < 2000 && !replaced; ++i) {
            try {
                driver->attribute(body, QStringLiteral("class"));
            } catch (const StaleElement&) {
                replaced = true;
            } catch (const std::exception& e) {
                FAIL() << e.what();
            }
        }
        EXPECT_TRUE(replaced);
    }
}

// The browser, every process it started and the profile end with the session: by quit and by
// destruction.
TEST_P(BrowserTest, NothingOutlivesTheSession)
{
    for (const bool by_quit : { true, false }) {
        SCOPED_TRACE(by_quit ? "quit" : "destroyed");
        auto driver = test::open_browser(*site, browser());
        const QString profile = driver->profile_folder();
        driver->open(TestSite::url(QStringLiteral("/?q=node/150")));
        EXPECT_FALSE(driver->find_all(By::id, QStringLiteral("edit-submitted-liga")).empty());
        EXPECT_FALSE(test::processes_using(profile).empty());
        if (by_quit)
            driver->quit();
        driver.reset();
        EXPECT_TRUE(test::processes_using(profile).empty());
        EXPECT_FALSE(QDir(profile).exists());
    }
}

// A browser that went away mid-session is reported in German.
TEST_P(BrowserTest, ABrowserThatEndedIsReportedInGerman)
{
    auto driver = test::open_browser(*site, browser());
    driver->open(TestSite::url(QStringLiteral("/?q=node/150")));
    ASSERT_GT(test::kill_browser(*driver), 0);
    EXPECT_EQ(failure([&] {
        for (int i = 0; i < 100; ++i) { // until the end of the channel has arrived
            driver->current_url();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }),
        QStringLiteral("Die Verbindung zu ") + browser()
            + QStringLiteral(" ist abgebrochen. Wurde der Browser geschlossen?"));
    const QString profile = driver->profile_folder();
    driver.reset();
    EXPECT_FALSE(QDir(profile).exists());
}

// A page that cannot be reached fails with the address, not after a long wait.
TEST_P(BrowserTest, AnUnreachablePageIsReported)
{
    auto driver = test::open_browser(*site, browser());
    const QString message = failure([&] { driver->open(QStringLiteral("https://127.0.0.1:1/")); });
    EXPECT_TRUE(message.startsWith(
        browser() + QStringLiteral(": Die Seite „https://127.0.0.1:1/“ konnte nicht geöffnet werden (")))
        << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Browsers, BrowserTest, ::testing::Values("Chrome", "Firefox"));

// Firefox's start-up caches: made beside the first start by a Firefox that opens no page, taken by
// the next start, and made anew when they are broken or another Firefox version's.
TEST(FirefoxStartCache, IsMadeBesideTheFirstStartAndTakenByTheNext)
{
    const QString firefox = QStringLiteral("Firefox");
    TARVO_REQUIRE_BROWSER(firefox);
    TestSite site;
    QTemporaryDir data;
    const QString folder = start_cache_folder(data.path());
    BrowserOptions options = test::browser_options(site, true, firefox);
    options.start_cache = folder;
    const QString compatibility = QDir(folder).filePath(QStringLiteral("compatibility.ini"));
    const QString untouched = QDir(folder).filePath(QStringLiteral("untouched"));
    const auto hand_over = [&] {
        auto driver = create_driver(firefox, true, options);
        driver->open(TestSite::url(QStringLiteral("/?q=node/150")));
        EXPECT_FALSE(driver->find_all(By::id, QStringLiteral("edit-submitted-liga")).empty());
        driver.reset();
        // nothing but the caches is kept
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = QDir(folder).relativeFilePath(it.next());
            EXPECT_TRUE(file == QStringLiteral("files.json") || file == QStringLiteral("untouched")
                || file == QStringLiteral("compatibility.ini") || file.startsWith(QStringLiteral("startupCache/"))
                || file.startsWith(QStringLiteral("places.sqlite"))
                || file.startsWith(QStringLiteral("favicons.sqlite")) || file == QStringLiteral("extensions.json")
                || file == QStringLiteral("addonStartup.json.lz4"))
                << file.toStdString();
        }
    };

    hand_over();
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("files.json"))));
    // the add-on register as the maker's Firefox wrote it, taken with the caches
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("extensions.json"))));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("addonStartup.json.lz4"))));
    const QByteArray made_by = test::read_file(compatibility);
    test::write_file(untouched, "");
    hand_over();
    EXPECT_TRUE(QFile::exists(untouched)) << "made anew instead of taken";

    const std::pair<const char*, std::function<void()>> spoiled[] = {
        { "a cache file cut short",
            [&] { test::write_file(QDir(folder).filePath(QStringLiteral("startupCache/urlCache.bin")), "cut"); } },
        { "another Firefox version's",
            [&] { // as long as the list says
                QByteArray text = made_by;
                for (char& c : text)
                    if (c >= '1' && c <= '9')
                        c = '0';
                test::write_file(compatibility, text);
            } },
    };
    for (const auto& [what, spoil] : spoiled) {
        SCOPED_TRACE(what);
        test::write_file(untouched, "");
        spoil();
        hand_over();
        EXPECT_FALSE(QFile::exists(untouched)) << "not made anew";
        EXPECT_EQ(test::read_file(compatibility), made_by);
    }
}

// A browser that is not installed, or one that ends at once instead of taking remote control.
TEST(BrowserStart, AMissingOrRefusingBrowserIsNamed)
{
    QTemporaryDir folder;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(folder.path()));
    EXPECT_EQ(failure([] { start_browser(QStringLiteral("Edge"), {}); }),
        QStringLiteral("Edge wurde auf diesem Computer nicht gefunden. Bitte Edge installieren oder in den "
                       "Einstellungen einen anderen Browser wählen."));
    for (const auto& [browser, program] : { std::pair { QStringLiteral("Edge"), QStringLiteral("microsoft-edge") },
             std::pair { QStringLiteral("Firefox"), QStringLiteral("firefox") } }) {
        SCOPED_TRACE(browser.toStdString());
        const QString fake = folder.filePath(program);
        test::write_file(fake, QByteArray("#!/bin/sh\nexit 0\n"));
        QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(failure([&] { start_browser(browser, {}); }),
            browser + QStringLiteral(" hat sich gleich nach dem Start beendet. ") + browser
                + QStringLiteral(" lässt sich nicht fernsteuern; vielleicht hat der Administrator des Computers das "
                                 "abgeschaltet. Bitte in den Einstellungen einen anderen Browser wählen oder den "
                                 "Spielbericht manuell auf der Website eingeben."));
    }
    qputenv("PATH", path);
    EXPECT_THROW(start_browser(QStringLiteral("Opera"), {}), InputError);
}

} // namespace
