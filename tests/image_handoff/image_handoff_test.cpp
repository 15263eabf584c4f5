/*
 * Tests the library side of the handoff: which addresses pass, how an upload is named, which
 * history entries count as images, and how prepare turns a match record plus settings into a PNG.
 * The first three are checked with tables of plain values. The Prepare tests parse real sample
 * reports, draw them into a temporary folder and compare the pictures by pixels, size and
 * location. Failures are compared by their exact message through input_failure.
 */
#include "core/build_config.h"
#include "core/errors.h"
#include "image_handoff/image_handoff.h"
#include "layout/template_model.h"
#include "reports/parser.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "print_qstring.h"

namespace tarvo::image_handoff {
namespace {

// Addresses are built from the configured host, so the tables keep working when the build names
// another site.
const QString HOST = QString::fromUtf8(SITE_HOST);

// Gives the message of an InputError, or an empty string when the call returns normally, so a
// missing error shows up as a mismatch with the expected text. Other exception types pass through
// and fail the test.
QString input_failure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const InputError& e) {
        return e.message();
    }
    return {};
}

TEST(CheckedUrl, PassesOnlyWebformPicturesOfTheSite)
{
    const QString path = QStringLiteral("/sites/default/files/webform/ticker/bild.png");
    struct Case {
        QString address;
        bool passes;
    };
    const Case cases[] = {
        { QStringLiteral("https://") + HOST + path, true },
        { QStringLiteral("http://") + HOST + path, true },
        { QStringLiteral("https://www.") + HOST + path, true },
        { QStringLiteral("HTTPS://") + HOST + path, true },
        { QStringLiteral("https://") + HOST + path + QStringLiteral("?itok=x#oben"), true },
        { QStringLiteral("https://") + HOST + QStringLiteral("/sites/default/files/webform/"), true },
        { QStringLiteral("https://anderer.example") + path, false },
        { QStringLiteral("https://") + HOST + QStringLiteral(".evil.example") + path, false },
        { QStringLiteral("https://evil.example/") + HOST + path, false },
        { QStringLiteral("https://") + HOST + QStringLiteral(":443") + path, false },
        { QStringLiteral("https://") + HOST + QStringLiteral(":8443") + path, false },
        { QStringLiteral("https://user@") + HOST + path, false },
        { QStringLiteral("https://") + HOST + QStringLiteral("@evil.example") + path, false },
        { QStringLiteral("https://ww.") + HOST + path, false },
        { QStringLiteral("https://www.www.") + HOST + path, false },
        { QStringLiteral("https://") + HOST.toUpper() + path, false },
        { QStringLiteral("ftp://") + HOST + path, false },
        { QStringLiteral("file://") + HOST + path, false },
        { QStringLiteral("//") + HOST + path, false },
        { HOST + path, false },
        { QStringLiteral("https://") + HOST + QStringLiteral("/sites/default/files/tool/update.json"), false },
        { QStringLiteral("https://") + HOST + QStringLiteral("/sites/default/files/webformular/x.png"), false },
        { QStringLiteral("https://") + HOST + QStringLiteral("/?q=/sites/default/files/webform/x.png"), false },
        { QStringLiteral("https://") + HOST + QStringLiteral("/x/sites/default/files/webform/x.png"), false },
        { QStringLiteral(" https://") + HOST + path, false },
        // dot segments would lead out of the webform folder once a client resolves them
        { QStringLiteral("https://") + HOST + QStringLiteral("/sites/default/files/webform/../tool/update.json"),
            false },
        { QStringLiteral("https://") + HOST + QStringLiteral("/sites/default/files/webform/%2E%2e/x.png"), false },
        { QStringLiteral("https://") + HOST + QStringLiteral("/sites/default/files/webform/./x.png"), false },
        { QStringLiteral("https://") + HOST + QStringLiteral("/sites/default/files/webform/a..b/x...png"), true },
        { QString(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        // An accepted address comes back unchanged, upper-case scheme and query included.
        if (c.passes)
            EXPECT_EQ(checked_url(c.address), c.address);
        else
            EXPECT_EQ(
                input_failure([&] { checked_url(c.address); }), QStringLiteral("Keine gültige TARVO-Bildadresse."));
    }
}

// Builds a record with just the five fields that these names are made from. The texts go through
// fromUtf8 because they hold umlauts, and source_league stays unset, so the name uses league.
reports::MatchRecord named_match(
    const char* date, const char* league, const char* day, const char* home, const char* away)
{
    reports::MatchRecord r;
    r.date = QString::fromUtf8(date);
    r.league = QString::fromUtf8(league);
    r.day = QString::fromUtf8(day);
    r.home = QString::fromUtf8(home);
    r.away = QString::fromUtf8(away);
    return r;
}

TEST(Filename, SeasonLeagueMatchdayAndTeams)
{
    struct Case {
        const char* date;
        const char* league;
        const char* day;
        const char* home;
        const char* away;
        const char* name;
    };
    // The season turns on 1 July: 30.06.2025 gives 2425 and 01.07.2025 gives 2526. Club prefixes
    // and plain numbers such as "03" or "1926" drop out of team names, so "SKC 1926" has nothing
    // left and becomes "Team". From the league go words like "Ofr.", "Nord", "Frauen" and
    // "Männer", while "U19" stays.
    const Case cases[] = {
        { "14.03.2025", "Bezirksliga Ofr. Männer", "07", "SKC Franken Arlenau 2", "ESV Ostwinkel",
            "2425_Bezirksliga_7_Franken2-Ostwinkel.png" },
        { "30.06.2025", "Kreisliga Nord Frauen", "3", "SKC 1926", "TSV 03 Falkenried",
            "2425_Kreisliga_3_Team-Falkenried.png" },
        { "01.07.2025", "Kreisliga Nord Frauen", "3", "SKC 1926", "TSV 03 Falkenried",
            "2526_Kreisliga_3_Team-Falkenried.png" },
        { "01.07.2025", "U19 Bezirksliga N/O", "12", "Blau-Weiß Süd", "KV Greif Arlenau",
            "2526_U19BezirksligaNO_12_Blau-WeissSud-GreifArlenau.png" },
        // the season wraps at the century; whole words only (a hyphen ends a word), ignoring case for the clubs
        { "01.01.2000", "Landesliga", "1", "skc Eintracht", "Spgemeinschaft JSpG",
            "9900_Landesliga_1_Eintracht-Spgemeinschaft.png" },
        { "01.07.2099", "Nordliga Männerrunde", "18", "TSV03 Nord", "ESV-Kegler 1910",
            "9900_NordligaMannerrunde_18_TSV03Nord--Kegler.png" },
        // accents fall away, ß becomes ss, other characters disappear
        { "5.9.2024", "Bezirksoberliga", " 4 ", "Élan Straße & Co.", "Ostwinkel (Ofr.)",
            "2425_Bezirksoberliga_4_ElanStrasseCo-OstwinkelOfr.png" },
        // "Arlenau" goes only next to "Franken" (exact case)
        { "14.03.2025", "Kreisliga", "2", "franken Arlenau", "Arlenau Franken",
            "2425_Kreisliga_2_frankenArlenau-Franken.png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filename(named_match(c.date, c.league, c.day, c.home, c.away)), QString::fromUtf8(c.name));
    }
}

TEST(Filename, PrefersThePrintedLeagueAndCutsLongTeams)
{
    reports::MatchRecord r = named_match("14.03.2025", "Bezirksliga", "7", "SKC Ostwinkel", "ESV Falkenried");
    // The printed league replaces "Bezirksliga". Its words "Ofr.", "Nord" and "Männer" fall away
    // but the group letter stays, which gives BezirksligaA.
    r.source_league = QStringLiteral("Bezirksliga Ofr. Nord Männer A");
    EXPECT_EQ(filename(r), QStringLiteral("2425_BezirksligaA_7_Ostwinkel-Falkenried.png"));

    // A team part is cut at 70 characters. The 80 x become 70; the away name has 76 characters, of
    // which "Ä" turns into one "A" and 69 y follow.
    r.home = QString(80, QLatin1Char('x'));
    r.away = QStringLiteral("Ä") + QString(75, QLatin1Char('y'));
    EXPECT_EQ(filename(r),
        QStringLiteral("2425_BezirksligaA_7_") + QString(70, QLatin1Char('x')) + QLatin1Char('-') + QLatin1Char('A')
            + QString(69, QLatin1Char('y')) + QStringLiteral(".png"));
}

TEST(Filename, UnreadableDateOrMatchdayFails)
{
    // The rows cover a missing year, month 13, letters in the date, an empty date, and a matchday
    // that is empty, a word or negative. The first pair is spelled out so that the type of the
    // others can be deduced from it.
    for (const auto& [date, day] : { std::pair { "14.03", "7" }, { "14.13.2025", "7" }, { "aa.03.2025", "7" },
             { "", "7" }, { "14.03.2025", "" }, { "14.03.2025", "sieben" }, { "14.03.2025", "-1" } }) {
        // Wrapping date in std::string makes the plus signs join text; two char pointers cannot be
        // added.
        SCOPED_TRACE(std::string(date) + " / " + day);
        EXPECT_EQ(input_failure([&] { filename(named_match(date, "Liga", day, "A", "B")); }),
            QStringLiteral("Datum oder Spieltag ungültig."));
    }
}

// Builds one history entry as JSON. A null time leaves the key out altogether, which is how the
// table below gets an entry without a time.
Json entry(const char* time, const char* status, const char* url, const char* game)
{
    Json e = Json::object();
    e["key"] = std::string(64, 'a');
    if (time)
        e["time"] = time;
    e["game"] = game;
    e["status"] = status;
    e["detail"] = "";
    e["image_url"] = url;
    return e;
}

TEST(ImageHistory, ConfirmedUploadsNewestFirst)
{
    // Four of the eight items survive: status "bestätigt" together with a non-empty address.
    // Entries 1 and 4 share the same time and keep their stored order, entry 5 has no time and
    // goes last, and the plain string is dropped instead of causing an error.
    Json history = Json::array({
        entry("2025-03-14 18:05:00", "bestätigt", "https://x/1.png", "A – B"),
        entry("2025-03-14 18:04:00", "vorbereitet", "", "C – D"),
        entry("2025-03-15 09:00:00", "bestätigt", "https://x/2.png", "E – F"),
        entry("2025-03-15 10:00:00", "abgelehnt", "https://x/3.png", "G – H"),
        entry("2025-03-15 11:00:00", "bestätigt", "", "I – J"),
        entry("2025-03-14 18:05:00", "bestätigt", "https://x/4.png", "K – L"),
        entry(nullptr, "bestätigt", "https://x/5.png", "M – N"),
        Json("kein Eintrag"),
    });
    const QList<store::HistoryEntry> images = image_history(store::history_of(history));
    QStringList urls;
    for (const store::HistoryEntry& e : images)
        urls.append(e.image_url);
    EXPECT_EQ(urls,
        (QStringList { QStringLiteral("https://x/2.png"), QStringLiteral("https://x/1.png"),
            QStringLiteral("https://x/4.png"), QStringLiteral("https://x/5.png") }));
    // whole entries, unchanged
    EXPECT_EQ(images[0].game, QStringLiteral("E – F"));
    EXPECT_EQ(images[0].time, QStringLiteral("2025-03-15 09:00:00"));
    EXPECT_EQ(images[0].key, QString(64, QLatin1Char('a')));
    // An empty list and a value that is not a list both give no images rather than a failure.
    EXPECT_TRUE(image_history(store::history_of(Json::array())).isEmpty());
    EXPECT_TRUE(image_history(store::history_of(Json::object())).isEmpty());
}

// Gives the drawing tests a temporary folder of their own, new for each test and deleted
// afterwards.
class Prepare : public ::testing::Test {
protected:
    // Parses a sample PDF from the test data and returns the record by value, so a test may change
    // it freely before drawing.
    static reports::MatchRecord sample(const char* name)
    {
        return reports::parse(test::data_path(QStringLiteral("reports/") + QString::fromUtf8(name)));
    }
    QTemporaryDir m_tmp;
};

TEST_F(Prepare, WritesTheNineBySixteenPageUnderItsNameInAFreshFolder)
{
    const char* samples[] = { "frauen_4er.pdf", "Jugend U19.pdf", "Sportwinner-Spielbericht.pdf",
        "Sportwinner_6erMannschaft.pdf", "u14_beispiel.pdf" };
    // Neither "daten" nor "uploads" exists yet, so prepare has to create both levels.
    const QString uploads = m_tmp.filePath(QStringLiteral("daten/uploads"));
    QStringList folders;
    for (const char* name : samples) {
        SCOPED_TRACE(name);
        const reports::MatchRecord record = sample(name);
        const QString path = prepare(record, store::Settings(Json::object()), uploads);
        const QFileInfo info(path);
        EXPECT_EQ(info.fileName(), filename(record));
        EXPECT_LT(info.size(), MAX_UPLOAD_BYTES);
        EXPECT_EQ(QImage(path).size(), QSize(1080, 1920));
        // The folder name is 32 lower-case hex digits. It keeps uploads apart whose file names are
        // equal.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(info.dir().dirName()).hasMatch());
        // The picture must be the one entry, so no intermediate file stays next to it.
        EXPECT_EQ(QDir(info.absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
        // canonicalPath resolves the ".." and possible links on both sides; comparing the raw
        // strings would fail even for the right folder.
        EXPECT_EQ(QDir(info.absolutePath() + QStringLiteral("/..")).canonicalPath(), QDir(uploads).canonicalPath());
        folders.append(info.absolutePath());
    }
    folders.removeDuplicates();
    // Five records must have gone into five different folders.
    EXPECT_EQ(folders.size(), 5);
}

// Graphic settings whose stored four-duel main template is the built-in one changed by `change`.
template <typename Change> Json with_template(Change change, Json social = Json::object())
{
    // The page starts as the built-in template, and change edits it before the id is set. The id,
    // the key in layout_templates and the value in active_layouts must all be "test", and the key
    // "4" selects the four-duel case; if one of them differs, the stored page is not the one
    // selected.
    Json page = layout::default_template(4);
    change(page);
    page["id"] = "test";
    social["layout_templates"] = Json::object({ { "test", page } });
    social["active_layouts"] = Json::object({ { "4", "test" } });
    return Json::object({ { "browser", "Chrome" }, { "social", social } });
}

TEST_F(Prepare, DrawsTheImageReportElseTheReport)
{
    // a report paragraph as the template editor adds it
    const Json settings = with_template([](Json& page) {
        // The node is bound to "report", so the text shows up in the picture and a changed text
        // changes pixels.
        page["nodes"].push_back(Json { { "id", "custom_0123456789" }, { "label", "Bericht komplett" },
            { "kind", "paragraph" }, { "binding", "report" }, { "group", "page" }, { "x", 100 }, { "y", 500 },
            { "w", 880 }, { "h", 260 }, { "size", 26 }, { "bold", false }, { "align", "links" }, { "color", "@text" },
            { "visible", true }, { "opacity", 100 }, { "lines", 1 } });
    });
    const QString text = QStringLiteral("Ein Bericht nur für das Bild.");
    reports::MatchRecord record = sample("frauen_4er.pdf");
    // Draws a record with these settings and loads the file back, so the comparisons below are
    // between finished pictures.
    const auto picture
        = [&](const reports::MatchRecord& r) { return QImage(prepare(r, store::Settings(settings), m_tmp.path())); };

    record.report.clear();
    const QImage without = picture(record);
    record.report = text;
    const QImage from_report = picture(record);
    // Shows first that the report text is visible at all; without this the equalities below would
    // prove nothing.
    EXPECT_NE(from_report, without);
    record.report.clear();
    // With an empty report and the same text as image report, the picture must match exactly the
    // one drawn from the report.
    record.image_report = text;
    EXPECT_EQ(picture(record), from_report);
    // the image report wins even when it is empty
    record.report = text;
    // An empty image report differs from an unset one: it has been set, so the report text must
    // not step in for it.
    record.image_report = QString();
    EXPECT_EQ(picture(record), without);
}

TEST_F(Prepare, UsesTheStoredGraphicSettings)
{
    const reports::MatchRecord record = sample("frauen_4er.pdf");
    const QImage plain(prepare(record, store::Settings(Json::object()), m_tmp.path()));
    const QImage styled(
        prepare(record, store::Settings(Json { { "social", { { "background", "#204060" } } } }), m_tmp.path()));
    // A pixel close to the corner shows the plain background. The default picture must have
    // another colour there, or the first check would also pass with the settings ignored.
    EXPECT_EQ(styled.pixelColor(2, 2), QColor(QStringLiteral("#204060")));
    EXPECT_NE(plain.pixelColor(2, 2), QColor(QStringLiteral("#204060")));
    // other top-level keys and a `social` that is not a map change nothing
    EXPECT_EQ(QImage(prepare(record, store::Settings(Json { { "background", "#204060" } }), m_tmp.path())), plain);
    // A "social" value of the wrong type counts as no settings and does not raise an error.
    EXPECT_EQ(QImage(prepare(record, store::Settings(Json { { "social", "kaputt" } }), m_tmp.path())), plain);
}

TEST_F(Prepare, RendererErrorsPassThroughAndLeaveNothing)
{
    reports::MatchRecord record = sample("frauen_4er.pdf");
    // The record parses correctly first; clearing the set scores of the first row on both sides
    // then makes the renderer fail, and its message must arrive unchanged.
    record.rows[0].home_sets.clear();
    record.rows[0].away_sets.clear();
    const QString uploads = m_tmp.filePath(QStringLiteral("uploads"));
    EXPECT_EQ(input_failure([&] { prepare(record, store::Settings(Json::object()), uploads); }),
        QStringLiteral("Starter 1: Satzdaten fehlen."));
    // QDir::isEmpty is also true for a folder that does not exist, so this holds whether the error
    // comes before or after the folder is made.
    EXPECT_TRUE(QDir(uploads).isEmpty());
}

// A picture of random noise over the whole page cannot be compressed below the limit.
TEST_F(Prepare, RefusesAPictureOfTwoMegabytesAndDeletesIt)
{
    QImage noise(1080, 1920, QImage::Format_RGB32);
    // The fixed seed gives the same noise on each run, so the file size does not vary.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        // Format_RGB32 wants the top byte at 0xff, and the mask keeps the random bits to the three
        // colour bytes. With 1080 × 1920 pixels that is 6,220,800 random bytes, about three times
        // the limit.
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    const QString logo = m_tmp.filePath(QStringLiteral("rauschen.png"));
    ASSERT_TRUE(noise.save(logo));

    const Json settings = with_template(
        [](Json& page) {
            // Stretches the logo over the whole page at the size of the noise picture. In its
            // usual smaller box the noise would cover fewer pixels and the file could stay under
            // the limit.
            for (Json& node : page["nodes"])
                if (node["kind"] == "logo")
                    node.update(Json { { "x", 0 }, { "y", 0 }, { "w", 1080 }, { "h", 1920 } });
        },
        Json { { "logo", logo.toStdString() } });

    const QString uploads = m_tmp.filePath(QStringLiteral("uploads"));
    EXPECT_EQ(input_failure([&] { prepare(sample("frauen_4er.pdf"), store::Settings(settings), uploads); }),
        QStringLiteral("Das erzeugte Bild überschreitet 2 MB. Bitte Logo/Gestaltung anpassen oder Bild-Upload in den "
                       "Einstellungen ausschalten."));
    // The folder must exist here, because the picture is written before its size is known; the
    // emptiness check then shows that both file and subfolder were deleted again.
    EXPECT_TRUE(QDir(uploads).exists());
    EXPECT_TRUE(QDir(uploads).isEmpty());
}

} // namespace
} // namespace tarvo::image_handoff
