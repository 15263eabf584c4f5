#include "graphics/social_design.h"

#include "canvas/club_themes.h"
#include "record_builder.h"

#include <gtest/gtest.h>

namespace tarvo::graphics {
namespace {

using test::sample_match;

TEST(SocialDesign, StartsFromTheStoredDesignOverTheDefaults)
{
    const Json program = { { "browser", "Chrome" },
        { "social",
            { { "title", "DERBY" }, { "transparency", 70 }, { "mode", "Detailserie" }, { "format", "unbekannt" },
                { "include_report_page", true } } } };
    const Json working = working_settings(store::Settings(program), sample_match(4));
    const Design d = initial_design(working);
    EXPECT_EQ(d.values[QStringLiteral("title")], QStringLiteral("DERBY"));
    // no stored sender: the match's home team
    EXPECT_EQ(d.values[QStringLiteral("sender")], sample_match(4).home);
    EXPECT_EQ(d.values[QStringLiteral("transparency")], QStringLiteral("70")); // a number becomes a text
    EXPECT_EQ(d.mode, QStringLiteral("Detailserie"));
    EXPECT_EQ(d.format, QStringLiteral("9:16 · 1080 × 1920")); // an unknown format falls back
    EXPECT_TRUE(d.include_report);

    const Design plain = initial_design(working_settings(store::Settings(Json::object()), sample_match(4)));
    EXPECT_EQ(plain.mode, QStringLiteral("Ausführlich"));
    EXPECT_FALSE(plain.include_report);
}

TEST(SocialDesign, CurrentSettingsInTheirOrder)
{
    const Json working = { { "active_layouts", { { "6", "abc" } } },
        { "layout_templates", { { "abc", Json::object() } } }, { "sender", "alt" } };
    DesignValues values;
    for (const QString& key : DESIGN_KEYS)
        values[key] = QStringLiteral("  ") + key + QStringLiteral(" ");
    const Json current = current_settings(working, values, true);
    QStringList keys;
    for (const auto& [key, value] : current.items())
        keys.append(QString::fromStdString(key));
    EXPECT_EQ(keys.join(QLatin1Char(' ')),
        QStringLiteral("layout_templates active_layouts sender title logo background text accent secondary "
                       "transparency include_report_page"));
    EXPECT_EQ(current["sender"], "sender"); // trimmed
    EXPECT_EQ(current["include_report_page"], true);
    EXPECT_EQ(stored_social(current, QStringLiteral("Kompakt"), QStringLiteral("f"))["mode"], "Kompakt");
}

TEST(SocialDesign, ClubChoiceTakesAStoredThemeOverThePreset)
{
    struct Case {
        const char* what;
        Json program;
        QString title;
        QString accent;
        std::optional<QString> mode;
    } cases[] = {
        { "preset only", Json::object(), QString(), QStringLiteral("#B5A565"), std::nullopt },
        { "stored theme",
            { { "club_themes",
                { { "SKC Birkwang",
                    { { "accent", "#010203" }, { "title", "HEIMSPIEL" }, { "mode", "Kompakt" },
                        { "format", "1:1 · 1080 × 1080" } } } } } },
            QStringLiteral("HEIMSPIEL"), QStringLiteral("#010203"), QStringLiteral("Kompakt") },
        { "unknown mode", { { "club_themes", { { "SKC Birkwang", { { "mode", "kompakt" } } } } } }, QString(),
            QStringLiteral("#B5A565"), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClubChoice choice = club_choice(store::Settings(c.program), QStringLiteral("SKC Birkwang"));
        EXPECT_EQ(choice.values.value(QStringLiteral("title")), c.title);
        EXPECT_EQ(choice.values.contains(QStringLiteral("title")), !c.title.isEmpty());
        EXPECT_EQ(choice.values[QStringLiteral("accent")], c.accent);
        EXPECT_EQ(choice.values[QStringLiteral("sender")], QStringLiteral("SKC Birkwang"));
        EXPECT_EQ(choice.values[QStringLiteral("logo")], QStringLiteral("club:skc_birkwang.png"));
        EXPECT_EQ(choice.mode, c.mode);
    }
}

TEST(SocialDesign, SavingTheDesignKeepsEveryOtherKey)
{
    const Json program = { { "browser", "Firefox" }, { "login_username", "wart" }, { "export_folder", "/x" },
        { "social_drafts", { { "other", "Text eines anderen Spiels" } } } };
    struct Case {
        const char* sender;
        bool theme;
    } cases[] = { { "KV Greif Arlenau", true }, { "Eigener Verein", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        const Json current = { { "sender", c.sender }, { "title", "T" } };
        const Json updated = with_saved_design(store::Settings(program), current, QStringLiteral("Kompakt"),
            QStringLiteral("F"), QStringLiteral("id1"), QStringLiteral("Post"))
                                 .map();
        EXPECT_EQ(updated["browser"], "Firefox");
        EXPECT_EQ(updated["login_username"], "wart");
        EXPECT_EQ(updated["export_folder"], "/x");
        EXPECT_EQ(updated["social"]["mode"], "Kompakt");
        EXPECT_EQ(updated["social"]["sender"], c.sender);
        EXPECT_EQ(updated["social_drafts"]["other"], "Text eines anderen Spiels");
        EXPECT_EQ(updated["social_drafts"]["id1"], "Post");
        EXPECT_EQ(updated.contains("club_themes"), c.theme);
        if (c.theme) {
            EXPECT_EQ(updated["club_themes"][c.sender], updated["social"]);
        }
    }
}

TEST(SocialDesign, TemplateSavesTakeOnlyTheTemplateMapsFromTheEditor)
{
    const Json program = { { "browser", "Edge" }, { "club_themes", { { "KC Arlenau", { { "title", "A" } } } } },
        { "social_drafts", { { "id", "x" } } } };
    const Json current = { { "sender", "KC Arlenau" }, { "title", "Neu" } };
    const Json editor = { { "sender", "ignored" }, { "layout_templates", { { "t1", { { "count", 6 } } } } },
        { "active_layouts", { { "6", "t1" } } } };
    const Json updated = with_saved_templates(
        store::Settings(program), current, QStringLiteral("Ausführlich"), QStringLiteral("9:16 · 1080 × 1920"), editor)
                             .map();
    EXPECT_EQ(updated["social"]["sender"], "KC Arlenau");
    EXPECT_EQ(updated["social"]["title"], "Neu");
    EXPECT_EQ(updated["social"]["active_layouts"]["6"], "t1");
    EXPECT_EQ(updated["social"]["format"], "9:16 · 1080 × 1920");
    EXPECT_EQ(updated["club_themes"], program["club_themes"]);
    EXPECT_EQ(updated["social_drafts"], program["social_drafts"]);
    EXPECT_EQ(updated["browser"], "Edge");
}

TEST(SocialDesign, PostTextIsTheDraftOfThisMatchOrTheCaption)
{
    const reports::MatchRecord record = sample_match(4);
    const Json working = working_settings(store::Settings(Json::object()), record);
    const Json program = { { "social_drafts", { { "this", "Mein Text" } } } };
    EXPECT_EQ(initial_post_text(store::Settings(program), QStringLiteral("this"), record, working),
        QStringLiteral("Mein Text"));
    EXPECT_EQ(initial_post_text(store::Settings(program), QStringLiteral("other"), record, working),
        canvas::caption(record, working));
}

TEST(SocialDesign, PagingWrapsAtBothEnds)
{
    struct Case {
        int page, delta, count, expected;
    } cases[] = { { 0, -1, 5, 4 }, { 4, 1, 5, 0 }, { 2, 1, 5, 3 }, { 0, 1, 1, 0 }, { 3, 1, 0, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(wrapped_page(c.page, c.delta, c.count), c.expected) << c.page << " " << c.delta << " " << c.count;
}

TEST(SocialDesign, PreviewFitsWithoutEnlarging)
{
    struct Case {
        QSize page, area, expected;
    } cases[] = {
        { { 1080, 1920 }, { 552, 972 }, { 540, 960 } }, { { 1080, 1920 }, { 612, 1092 }, { 600, 1067 } },
        { { 1080, 1080 }, { 2000, 2000 }, { 1080, 1080 } }, // never enlarged
        { { 1080, 1920 }, { 20, 20 }, { 56, 100 } }, // at least a 100 x 100 box
    };
    for (const Case& c : cases)
        EXPECT_EQ(preview_size(c.page, c.area), c.expected);
}

} // namespace
} // namespace tarvo::graphics
