#include "canvas/club_themes.h"

#include "core/errors.h"
#include "record_builder.h"

#include <QDir>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <climits>

#include <gtest/gtest.h>

namespace tarvo::canvas {
namespace {

using reports::MatchRecord;

TEST(ClubThemes, TablesHaveTheirFixedContent)
{
    ASSERT_EQ(CLUBS.size(), 12);
    EXPECT_EQ(CLUBS[0].name, QStringLiteral("KC Arlenau"));
    EXPECT_EQ(CLUBS[6].logo, QStringLiteral("skc_bw_arlenau.jpg"));
    EXPECT_EQ(CLUBS[11].background, QStringLiteral("#271716"));
    ASSERT_EQ(FORMATS.size(), 2);
    EXPECT_EQ(FORMATS[0].name, QStringLiteral("1:1 \u00B7 1080 \u00D7 1080"));
    EXPECT_EQ(FORMATS[1].size(), QSize(1080, 1920));
    EXPECT_EQ(MODES,
        QStringList({ QStringLiteral("Kompakt"), QStringLiteral("Ausführlich"), QStringLiteral("Detailserie") }));
    std::vector<std::string> keys;
    for (const auto& [k, v] : DEFAULTS.items())
        keys.push_back(k);
    EXPECT_EQ(keys,
        (std::vector<std::string> { "sender", "logo", "accent", "background", "text", "secondary", "transparency",
            "title", "mode", "format" }));
    EXPECT_EQ(DEFAULTS["logo"], "club:kc_arlenau.png");
    EXPECT_EQ(DEFAULTS["format"], "9:16 · 1080 × 1920");
}

TEST(ClubThemes, PresetOfEveryClubInKeyOrder)
{
    for (const Club& c : CLUBS) {
        SCOPED_TRACE(c.name.toStdString());
        const Json p = preset(c.name);
        EXPECT_EQ(p.dump(),
            Json({ { "sender", c.name.toStdString() }, { "logo", "club:" + c.logo.toStdString() },
                     { "accent", c.accent.toStdString() }, { "background", c.background.toStdString() },
                     { "text", "#FFFFFF" }, { "secondary", "#FFFFFF" }, { "transparency", "86" } })
                .dump());
    }
    // the defaults begin with club 1's preset
    const Json first = preset(CLUBS[0].name);
    for (const auto& [k, v] : first.items())
        EXPECT_EQ(DEFAULTS[k], v) << k;
    EXPECT_THROW(preset(QStringLiteral("kc arlenau")), InputError);
}

TEST(ClubThemes, MergedSettingsOverlayKeyByKey)
{
    const Json partial = { { "sender", "SKC Birkwang" }, { "include_report_page", true } };
    const Json merged = merged_settings(partial);
    EXPECT_EQ(merged["sender"], "SKC Birkwang");
    EXPECT_EQ(merged["accent"], "#D5AF36");
    EXPECT_EQ(merged["include_report_page"], true);
    EXPECT_EQ(partial.size(), 2u);
    EXPECT_EQ(merged_settings(Json()).dump(), DEFAULTS.dump());
}

TEST(ClubThemes, LogoPaths)
{
    const QString logos = resource_folder() + QStringLiteral("/Logos/");
    EXPECT_EQ(logo_path(QStringLiteral("club:tessach.png")), logos + QStringLiteral("tessach.png"));
    EXPECT_EQ(logo_path(QString()), QString());
    EXPECT_EQ(logo_path(QStringLiteral("/srv/logo.png")), QStringLiteral("/srv/logo.png"));
    const QString once = logo_path(QStringLiteral("club:falkenried.png"));
    EXPECT_EQ(logo_path(once), once);
    EXPECT_TRUE(default_logo().endsWith(QStringLiteral("/skc_franken.png")));
}

TEST(ClubThemes, ResourceFolderLookup)
{
    QTemporaryDir tmp;
    const QString exe = tmp.filePath(QStringLiteral("programm"));
    const QString source = tmp.filePath(QStringLiteral("quelle/resources"));
    QDir().mkpath(exe);
    EXPECT_EQ(resource_folder_for(exe, source), source);
    EXPECT_EQ(resource_folder_for(QString(), source), source);
    QDir().mkpath(exe + QStringLiteral("/_internal/resources"));
    EXPECT_EQ(resource_folder_for(exe, source), exe + QStringLiteral("/_internal/resources"));
    QDir().mkpath(exe + QStringLiteral("/resources"));
    EXPECT_EQ(resource_folder_for(exe, source), exe + QStringLiteral("/resources"));
    // the default logo: directly in the resource folder when it lies there
    EXPECT_TRUE(default_logo().startsWith(resource_folder()));
}

TEST(ClubThemes, EveryPresetLogoShips)
{
    for (const Club& c : CLUBS) {
        SCOPED_TRACE(c.logo.toStdString());
        const QString path = logo_path(QStringLiteral("club:") + c.logo);
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_FALSE(QImage(path).isNull());
    }
    EXPECT_FALSE(QImage(default_logo()).isNull());
    EXPECT_FALSE(QImage(logo_path(NEUTRAL_LOGO)).isNull());
}

TEST(ClubThemes, TheHomeTeamIsTheSenderUntilADesignIsStored)
{
    struct Case {
        const char* home;
        const char* club; // the preset whose colours and logo the match starts with, or "" for none
    };
    const Case cases[] = {
        { "SKC Birkwang", "SKC Birkwang" },
        { "KV Greif Arlenau 2", "KV Greif Arlenau" },
        { "ESV Ostwinkel II", "ESV Ostwinkel" },
        { "  TSV 03 Falkenried ", "TSV 03 Falkenried" },
        { "KC Arlenauer Mühle", "" }, // a longer name is another club
        { "SV Nordheim 3", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        MatchRecord record;
        record.home = QString::fromUtf8(c.home);
        const Json d = match_defaults(record);
        EXPECT_EQ(qstr(d["sender"]), record.home.simplified());
        if (*c.club) {
            const Json p = preset(QString::fromUtf8(c.club));
            for (const char* key : { "logo", "accent", "background", "text", "secondary", "transparency" })
                EXPECT_EQ(d[key], p[key]) << key;
        } else {
            EXPECT_EQ(qstr(d["logo"]), NEUTRAL_LOGO); // never another club's crest
            EXPECT_NE(d["accent"], DEFAULTS["accent"]);
        }
        EXPECT_EQ(d["title"], DEFAULTS["title"]);
        EXPECT_EQ(d["mode"], DEFAULTS["mode"]);
        // a stored design wins, its sender with it
        const Json stored = { { "sender", "Mein Verein" }, { "logo", "" } };
        const Json with_design = match_settings(record, stored);
        EXPECT_EQ(with_design["sender"], "Mein Verein");
        EXPECT_EQ(with_design["logo"], "");
        EXPECT_EQ(match_settings(record, Json()).dump(), d.dump());
    }
}

TEST(ClubThemes, Number)
{
    struct Case {
        Json in;
        const char* out;
    };
    const Case cases[] = {
        { 512, "512" },
        { 2.0, "2" },
        { "0,5", "0,5" },
        { 1.5, "1,5" },
        { 587, "587" },
        { 0.0, "0" },
        { " 2,5 ", "2,5" },
        { "2.50", "2,5" },
        { 1000000, "1e+06" },
        { 1234567, "1,23457e+06" },
        { 0.0001, "0,0001" },
        { 0.00001, "1e-05" },
        { 123456, "123456" },
        { -3.25, "-3,25" },
        { "498", "498" },
        { 1.0 / 3, "0,333333" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.dump());
        EXPECT_EQ(number(c.in), QString::fromUtf8(c.out));
    }
    for (const char* bad : { "", " ", "x", "1:2", "2,5,1" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(number(QString::fromUtf8(bad)), InputError);
    }
    EXPECT_THROW(number(Json(true)), InputError);
}

TEST(ClubThemes, PointsAndNames)
{
    const std::pair<const char*, const char*> points_cases[] = {
        { "6:2", "6 : 2" },
        { "6", "6" },
        { "6:2:1", "6 : 2 : 1" },
        { "2,5:1,5", "2,5 : 1,5" },
        { "512:498", "512 : 498" },
        { "4,0:0", "4 : 0" },
    };
    for (const auto& [in, out] : points_cases)
        EXPECT_EQ(points(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    EXPECT_THROW(points(QStringLiteral("6:")), InputError);

    const std::pair<const char*, const char*> names_cases[] = {
        { "J. Müller 512 (B)", "J. Müller" },
        { "J. Müller 512", "J. Müller" },
        { "J. Müller + K. Weiß 498 (B)", "J. Müller + K. Weiß" },
        { "J. Müller 512(B)", "J. Müller" },
        { "J. Müller", "J. Müller" },
        { "J. Müller 512 extra", "J. Müller 512 extra" },
        { "Team 2 512", "Team 2" },
        { "J. Müller\t512", "J. Müller\t512" },
        { "J. Müller 512\n", "J. Müller 512\n" },
    };
    for (const auto& [in, out] : names_cases)
        EXPECT_EQ(names(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(ClubThemes, CaptionWithoutAndWithReport)
{
    MatchRecord r = test::sample_match(4);
    r.mp = QStringLiteral("6:2");
    r.result = QStringLiteral("2050:1980");
    r.rows[0].sp = QStringLiteral("2,5:1,5");
    const Json settings = { { "sender", "SKC Birkwang" } };
    const QString text = caption(r, settings);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("SKC Birkwang | Kreisliga Frauen Süd"));
    EXPECT_EQ(lines[1], QStringLiteral("17. Spieltag · 14.03.2026"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], QStringLiteral("SKC Blau-Weiß Arlenau gegen KV Greif Arlenau 2"));
    EXPECT_EQ(lines[4], QStringLiteral("Mannschaftspunkte: 6 : 2"));
    EXPECT_EQ(lines[5], QStringLiteral("Holz: 2050 : 1980"));
    EXPECT_EQ(lines[6], QString());
    EXPECT_EQ(lines[7],
        QStringLiteral("1. ") + r.rows[0].home + QStringLiteral(" – ") + r.rows[0].away
            + QStringLiteral(" | SP 2,5 : 1,5"));
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("4. ")));
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));

    r.report = QStringLiteral("Erster Absatz.\n\nZweiter Absatz.");
    const QString with_report = caption(r, settings);
    EXPECT_TRUE(with_report.startsWith(text + QStringLiteral("\n\n")));
    EXPECT_TRUE(with_report.endsWith(QStringLiteral("\n\nErster Absatz.\n\nZweiter Absatz.")));
}

TEST(ClubThemes, ValidateDetails)
{
    struct Case {
        const char* name;
        void (*edit)(MatchRecord&);
        QStringList messages;
    };
    const Case cases[] = {
        { "consistent", [](MatchRecord&) {}, {} },
        { "edited pins", [](MatchRecord& r) { r.rows[1].home = names(r.rows[1].home) + QStringLiteral(" 999"); },
            { QStringLiteral("Starter 2: geänderte Holz stimmen nicht mit den PDF-Sätzen überein.") } },
        { "pins group missing", [](MatchRecord& r) { r.rows[0].away = QStringLiteral("S. Köhler"); },
            { QStringLiteral("Starter 1: geänderte Holz stimmen nicht mit den PDF-Sätzen überein.") } },
        { "abr sum", [](MatchRecord& r) { r.rows[1].away_stats.abr += 1; },
            { QStringLiteral("Starter 2: abr-Summe stimmt nicht.") } },
        { "every sum in key order",
            [](MatchRecord& r) {
                r.rows[2].home_stats.bonus += 1;
                r.rows[2].home_stats.volle += 1;
                r.rows[2].home_stats.fe += 1;
                r.rows[2].home_stats.abr += 1;
            },
            { QStringLiteral("Starter 3: volle-Summe stimmt nicht."),
                QStringLiteral("Starter 3: abr-Summe stimmt nicht."),
                QStringLiteral("Starter 3: fe-Summe stimmt nicht."),
                QStringLiteral("Starter 3: bonus-Summe stimmt nicht.") } },
        { "negative bonus",
            [](MatchRecord& r) {
                auto& s = r.rows[0].home_sets[0];
                s.bonus = -1;
                s.holz = s.volle + s.abr - 1;
                test::resync(r.rows[0]);
            },
            { QStringLiteral("Starter 1: negativer Bonus.") } },
        { "set points edited",
            [](MatchRecord& r) {
                r.rows[3].home_sets[0].sp = 1;
                r.rows[3].away_sets[0].sp = 0;
                r.rows[3].home_sets[1].sp = 1;
                r.rows[3].away_sets[1].sp = 0;
                r.rows[3].home_sets[2].sp = 0;
                r.rows[3].away_sets[2].sp = 1;
                r.rows[3].home_sets[3].sp = 0;
                r.rows[3].away_sets[3].sp = 1;
                r.rows[3].sp = QStringLiteral("3:2");
            },
            { QStringLiteral("Starter 4: Satzpunktsumme stimmt nicht.") } },
        { "set points unreadable", [](MatchRecord& r) { r.rows[3].sp = QStringLiteral("3:x"); },
            { QStringLiteral("Starter 4: Satzpunkte ungültig.") } },
        { "set points of three pieces", [](MatchRecord& r) { r.rows[0].sp += QStringLiteral(":0"); },
            { QStringLiteral("Starter 1: Satzpunktsumme stimmt nicht.") } },
        { "set points with blanks and comma",
            [](MatchRecord& r) {
                const double h = r.rows[0].home_sets[0].sp + r.rows[0].home_sets[1].sp + r.rows[0].home_sets[2].sp
                    + r.rows[0].home_sets[3].sp;
                r.rows[0].sp = QStringLiteral(" %1 : %2 ")
                                   .arg(QString::number(h).replace(QLatin1Char('.'), QLatin1Char(',')),
                                       QString::number(4 - h).replace(QLatin1Char('.'), QLatin1Char(',')));
            },
            {} },
        { "no set data",
            [](MatchRecord& r) {
                r.rows[0].home_sets.clear();
                r.rows[0].away_sets.clear();
                r.rows[0].sp = QStringLiteral("9:9");
            },
            { QStringLiteral("Starter 1: Satzdaten fehlen."), QStringLiteral("Starter 1: Satzdaten fehlen.") } },
        { "three sets",
            [](MatchRecord& r) {
                r.rows[1].home_sets.pop_back();
                test::resync(r.rows[1]);
            },
            { QStringLiteral("Starter 2: Satzdaten fehlen.") } },
        // the four set pins wrapped in int would give the displayed pins again
        { "set pins beyond int",
            [](MatchRecord& r) {
                auto& sets = r.rows[0].home_sets;
                sets[2].holz += sets[0].holz + sets[1].holz + 2;
                sets[0].holz = INT_MAX;
                sets[1].holz = INT_MAX;
            },
            { QStringLiteral("Starter 1: geänderte Holz stimmen nicht mit den PDF-Sätzen überein.") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchRecord r = test::sample_match(4);
        c.edit(r);
        EXPECT_EQ(validate_details(r), c.messages);
    }
}

} // namespace
} // namespace tarvo::canvas
