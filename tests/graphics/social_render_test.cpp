#include "graphics/social.h"

#include "canvas/club_themes.h"
#include "core/errors.h"
#include "record_builder.h"

#include <gtest/gtest.h>

#include <thread>

namespace tarvo::graphics {
namespace {

using reports::MatchRecord;

QString message_of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("(kein Fehler)");
}

MatchRecord without_sets_in_row_1(int rows)
{
    MatchRecord r = test::sample_match(rows);
    r.rows[0].home_sets.clear();
    r.rows[0].away_sets.clear();
    return r;
}

TEST(Render, ChecksComeInOrderFormatDetailsMode)
{
    const MatchRecord good = test::sample_match(4);
    const MatchRecord bad = without_sets_in_row_1(4);
    struct Case {
        const char* name;
        const MatchRecord* record;
        QString mode;
        QString format;
        QString message;
    };
    const Case cases[] = {
        { "format first", &bad, QStringLiteral("kompakt"), QStringLiteral("4:5 · 1080 × 1350"),
            QStringLiteral("Unbekanntes Bildformat: „4:5 · 1080 × 1350“.") },
        { "details before mode", &bad, QStringLiteral("kompakt"), QString(),
            QStringLiteral("Starter 1: Satzdaten fehlen.") },
        { "mode last", &good, QStringLiteral("kompakt"), QString(), QStringLiteral("Unbekannte Darstellung") },
        { "mode with a valid format", &good, QString(), canvas::FORMATS[1].name,
            QStringLiteral("Unbekannte Darstellung") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(message_of([&] { render(*c.record, Json(), c.mode, c.format); }), c.message);
    }
}

TEST(Render, RepeatedDetailMessagesAppearOnce)
{
    MatchRecord r = without_sets_in_row_1(6);
    r.rows[2].home_stats.fe += 1;
    r.rows[3].away_sets.clear();
    EXPECT_EQ(message_of([&] { render(r); }),
        QStringLiteral(
            "Starter 1: Satzdaten fehlen.\nStarter 3: fe-Summe stimmt nicht.\nStarter 4: Satzdaten fehlen."));
}

TEST(Render, DefaultsGiveOneSquareKompaktPage)
{
    const QList<QImage> pages = render(test::sample_match(4));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].size(), QSize(1080, 1080));
    // the canvas corner shows the background of the home team's club
    EXPECT_EQ(pages[0].pixelColor(2, 1079),
        QColor::fromString(qstr(canvas::preset(test::sample_match(4).home)["background"])));
}

TEST(Render, CallersSettingsStayUnchanged)
{
    const Json settings = { { "logo", "club:tessach.png" }, { "accent", "#6A9CC8" } };
    const Json before = settings;
    render(test::sample_match(4), settings, QStringLiteral("Kompakt"), canvas::FORMATS[1].name);
    EXPECT_EQ(settings, before);
}

TEST(Render, EveryModeFormatAndCount)
{
    struct Case {
        int count;
        QString mode;
        bool report_page;
        int pages;
    };
    const Case cases[] = {
        { 4, QStringLiteral("Kompakt"), false, 1 },
        { 6, QStringLiteral("Kompakt"), false, 1 },
        { 4, QStringLiteral("Ausführlich"), false, 1 },
        { 6, QStringLiteral("Ausführlich"), false, 1 },
        { 4, QStringLiteral("Detailserie"), false, 3 },
        { 6, QStringLiteral("Detailserie"), false, 4 },
        { 4, QStringLiteral("Detailserie"), true, 4 },
        { 6, QStringLiteral("Detailserie"), true, 5 },
        { 4, QStringLiteral("Kompakt"), true, 1 },
        { 6, QStringLiteral("Ausführlich"), true, 1 },
    };
    for (const canvas::Format& f : canvas::FORMATS) {
        for (const Case& c : cases) {
            SCOPED_TRACE((f.name + QLatin1Char(' ') + c.mode + QStringLiteral(" %1 %2").arg(c.count).arg(c.report_page))
                             .toStdString());
            const MatchRecord r
                = test::sample_match(c.count, QStringLiteral("Ein knapper Sieg.\n\nDer zweite Absatz."));
            Json settings = Json::object();
            if (c.report_page)
                settings["include_report_page"] = true;
            const QList<QImage> pages = render(r, settings, c.mode, f.name);
            ASSERT_EQ(pages.size(), c.pages);
            for (const QImage& page : pages)
                EXPECT_EQ(page.size(), f.size());
        }
    }
}

TEST(Render, ReportPageNeedsAReport)
{
    const Json settings = { { "include_report_page", true } };
    for (const QString& report : { QString(), QStringLiteral("  \n\t ") }) {
        const MatchRecord r = test::sample_match(6, report);
        EXPECT_EQ(message_of([&] { render(r, settings, QStringLiteral("Detailserie"), canvas::FORMATS[1].name); }),
            QStringLiteral("Berichtsseite aktiviert, aber kein redaktioneller Bericht vorhanden."));
        EXPECT_EQ(render(r, settings, QStringLiteral("Kompakt"), canvas::FORMATS[1].name).size(), 1);
    }
}

TEST(Render, BadColourOrMissingLogoFail)
{
    const MatchRecord r = test::sample_match(4);
    EXPECT_EQ(message_of([&] {
        render(r, Json { { "accent", "gold-ish" } });
    }),
        QStringLiteral("Ungültige Farbe: „gold-ish“."));
    EXPECT_THROW(render(r, Json { { "logo", "/nonexistent/logo.png" } }), PlatformError);
    EXPECT_EQ(render(r, Json { { "logo", "" } }).size(), 1); // the default logo
}

TEST(Render, TwoThreadsAtOnceDrawTheSamePages)
{
    const MatchRecord r = test::sample_match(6, QStringLiteral("Bericht."));
    const Json settings = { { "include_report_page", true }, { "logo", "club:esv_ostwinkel.png" } };
    QList<QImage> results[2];
    std::thread workers[2];
    for (int i = 0; i < 2; ++i)
        workers[i] = std::thread(
            [&, i] { results[i] = render(r, settings, QStringLiteral("Detailserie"), canvas::FORMATS[1].name); });
    for (std::thread& t : workers)
        t.join();
    const QList<QImage> here = render(r, settings, QStringLiteral("Detailserie"), canvas::FORMATS[1].name);
    ASSERT_EQ(here.size(), 5);
    EXPECT_EQ(results[0], here);
    EXPECT_EQ(results[1], here);
}

} // namespace
} // namespace tarvo::graphics
