/*
 * Checks the built-in page layouts from three sides: the scope key that ties a stored template to
 * its duel count, mode, format and role; the positions and sizes in the default pages; and the
 * images rendered from them. Expected numbers are written out, so a shifted preset shows up at its
 * element. Broader loops then walk through the modes and formats to catch text that is too tall or
 * a wrong number of pages.
 */
#include "canvas/club_themes.h"
#include "canvas/thread_fonts.h"
#include "core/errors.h"
#include "image_compare.h"
#include "layout/page_presets.h"
#include "layout/template_model.h"
#include "layout_fixtures.h"
#include "record_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace tarvo;
using namespace tarvo::layout;

namespace {

using test::SQUARE;
using test::TALL;

// Searches the nodes in order and returns a reference into t, so t has to outlive its use. An
// unknown id throws, which fails the test with the id in the message instead of reading a missing
// element.
const Json& node(const Json& t, const char* id)
{
    for (const Json& n : t["nodes"])
        if (n["id"] == id)
            return n;
    throw std::runtime_error(std::string("no node ") + id);
}

// Reads integers and fractions alike as double, since presets store whole values as integers.
double num(const Json& v)
{
    return v.get<double>();
}

TEST(ScopeKey, Examples)
{
    struct Case {
        int count;
        QString mode;
        QString fmt;
        PageRole role;
        QString key;
    };
    // The main mode on the tall format as a single page shortens to the bare count. A change of
    // format alone already brings back all four parts, with the page height as the third: 6 duels
    // on the square page give "6|Ausführlich|1080|single".
    const Case cases[] = {
        { 6, MAIN_MODE, TALL, PageRole::single, QStringLiteral("6") },
        { 4, MAIN_MODE, TALL, PageRole::single, QStringLiteral("4") },
        { 6, MAIN_MODE, SQUARE, PageRole::single, QStringLiteral("6|Ausführlich|1080|single") },
        { 4, QStringLiteral("Detailserie"), TALL, PageRole::report, QStringLiteral("4|Detailserie|1920|report") },
        { 6, QStringLiteral("Detailserie"), TALL, PageRole::duels, QStringLiteral("6|Detailserie|1920|duels") },
        { 6, QStringLiteral("Kompakt"), TALL, PageRole::single, QStringLiteral("6|Kompakt|1920|single") },
        { 4, QStringLiteral("Kompakt"), SQUARE, PageRole::single, QStringLiteral("4|Kompakt|1080|single") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(scope_key(c.count, c.mode, c.fmt, c.role), c.key);
    }
    // The defaults for mode, format and role lead to the main scope, so the count alone gives the
    // short key.
    EXPECT_EQ(scope_key(6), QStringLiteral("6"));
    EXPECT_THROW(scope_key(6, QStringLiteral("Kompakt"), QStringLiteral("4:3")), InputError);
    // Text and role must convert both ways without loss, because the role text is part of the key.
    for (const PageRole role : { PageRole::single, PageRole::overview, PageRole::duels, PageRole::report })
        EXPECT_EQ(page_role(role_text(role)), role) << role_text(role).toStdString();
    EXPECT_THROW(page_role(QStringLiteral("cover")), InputError);
    // An otherwise valid page with a role that does not exist must be refused, not taken for a
    // single page.
    Json cover = default_page(6, QStringLiteral("Kompakt"), TALL);
    cover["role"] = "cover";
    EXPECT_THROW(template_scope(cover), InputError);
    EXPECT_THROW(default_page(6, QStringLiteral("Kompakt"), QStringLiteral("4:3")), InputError);
}

TEST(TemplateScope, AbsentKeysMeanTheMainScope)
{
    // This template carries no mode, format or role, and the absent keys count as the main scope
    // instead of an error.
    EXPECT_EQ(template_scope(legacy_default_template(6)), QStringLiteral("6"));
    EXPECT_EQ(template_scope(default_page(4, QStringLiteral("Detailserie"), SQUARE, PageRole::overview)),
        QStringLiteral("4|Detailserie|1080|overview"));
}

TEST(ActivePage, StoredTemplateOnlyInItsOwnScope)
{
    const QString kompakt = QStringLiteral("Kompakt");
    Json stored = legacy_default_template(6); // no mode, format or role: main scope
    // The selection for Kompakt points at id1, but that template's own scope is "6". The two
    // disagree, so the stored template is passed over and the built-in page comes back.
    Json settings = { { "layout_templates", { { "id1", stored } } },
        { "active_layouts", { { "6|Kompakt|1920|single", "id1" } } } };
    EXPECT_EQ(active_page(settings, 6, kompakt, TALL), default_page(6, kompakt, TALL));

    // Built as a Kompakt page, the template now has the scope it is selected for. The removed
    // column_gap shows that a stored template with a missing block value is filled up when it is
    // read: 24 comes back.
    Json own = default_page(6, kompakt, TALL);
    own["name"] = "Meine";
    own["block"].erase("column_gap");
    settings["layout_templates"]["id1"] = own;
    const Json chosen = active_page(settings, 6, kompakt, TALL);
    EXPECT_EQ(chosen["name"], "Meine");
    EXPECT_EQ(chosen["block"]["column_gap"], 24);
    // Null settings hold no selection and lead to the built-in page.
    EXPECT_EQ(active_page(Json(), 6, kompakt, SQUARE), default_page(6, kompakt, SQUARE));
}

TEST(PagesFor, TitlesAndRows)
{
    const auto six = test::sample_match(6);
    const QList<PageSpec> pages = pages_for(six, QStringLiteral("Detailserie"), true);
    // The second value is the index of the first duel on the page, counted from 0, while the title
    // counts from 1: index 2 belongs to "Duelle 3 + 4".
    const QList<PageSpec> expected = {
        { PageRole::overview, 0, QStringLiteral("Startseite") },
        { PageRole::duels, 0, QStringLiteral("Duelle 1 + 2") },
        { PageRole::duels, 2, QStringLiteral("Duelle 3 + 4") },
        { PageRole::duels, 4, QStringLiteral("Duelle 5 + 6") },
        { PageRole::report, 0, QStringLiteral("Berichtsseite") },
    };
    EXPECT_EQ(pages, expected);
    // Without the report flag four duels give the start page and two pair pages, so three in all.
    EXPECT_EQ(pages_for(test::sample_match(4), QStringLiteral("Detailserie")).size(), 3);
    const QList<PageSpec> single = { { PageRole::single, 0, QStringLiteral("Gesamtbild") } };
    // The report flag has no effect here: Kompakt stays a single page.
    EXPECT_EQ(pages_for(six, QStringLiteral("Kompakt"), true), single);
}

TEST(DefaultPage, FrameAndNames)
{
    const Json t = default_page(6, QStringLiteral("Detailserie"), TALL, PageRole::overview);
    EXPECT_EQ(t["name"], "Detailserie · 6er · 9:16 · Startseite");
    EXPECT_EQ(t["canvas"], Json::array({ 1080, 1920 }));
    // The start page repeats no duel block, and this is stored as an explicit 0.
    EXPECT_EQ(t["repeat"], 0);
    EXPECT_EQ(node(t, "accent")["y"], 245);
    // The accent reaches from 245 down to 1640, so its height is the difference, 1395.
    EXPECT_EQ(node(t, "accent")["h"], 1640 - 245);
    EXPECT_EQ(node(t, "page")["y"], 1616);
    const Json s = default_page(4, QStringLiteral("Kompakt"), SQUARE);
    EXPECT_EQ(s["name"], "Kompakt · 4er · 1:1 · Gesamtbild");
    EXPECT_EQ(node(s, "date")["y"], 1036 - 24);
    EXPECT_EQ(node(s, "backdrop")["h"], 1080);
    // The main scope has one source of truth: both ways to its built-in template must give the
    // same content.
    EXPECT_EQ(default_page(6, MAIN_MODE, TALL), default_template(6));
}

TEST(DefaultPage, KompaktBlocks)
{
    struct Case {
        int count;
        QString fmt;
        double b;
        int lines;
    };
    // b is the expected block height and lines the number of name lines. Six duels on the square
    // page share 587 units, each giving up 8 for the gap: 587 / 6 - 8 is about 89.83, and the
    // names are held to one line there. The other cases have room for two.
    const Case cases[] = {
        { 4, SQUARE, 134, 2 },
        { 6, SQUARE, 587.0 / 6 - 8, 1 },
        { 4, TALL, 147, 2 },
        { 6, TALL, 147, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fmt.toStdString() + std::to_string(c.count));
        const Json t = default_page(c.count, QStringLiteral("Kompakt"), c.fmt);
        EXPECT_DOUBLE_EQ(num(t["block"]["h"]), c.b);
        EXPECT_DOUBLE_EQ(num(t["base"][1]), c.b);
        EXPECT_EQ(t["repeat"], c.count);
        EXPECT_EQ(t["block"]["gap"], 8);
        EXPECT_EQ(node(t, "home_name")["lines"], c.lines);
        EXPECT_EQ(node(t, "away_name")["h"], 31 * c.lines);
        // The row sits 31 above the lower edge of the block and so moves with the block height:
        // 134 - 31 = 103 for four duels on the square page.
        EXPECT_DOUBLE_EQ(num(node(t, "duel_sp")["y"]), c.b - 31);
    }
    const Json square = default_page(4, QStringLiteral("Kompakt"), SQUARE);
    EXPECT_EQ(square["block"]["y"], 383);
    // An equality check would not tell 134 from 134.0, so the stored type is checked separately; a
    // whole height has to remain an integer in the template.
    EXPECT_TRUE(square["block"]["h"].is_number_integer());
    EXPECT_EQ(default_page(4, QStringLiteral("Kompakt"), TALL)["block"]["y"], 580);
}

TEST(DefaultPage, StartPageRowsMoveCloserOnSquarePages)
{
    const Json t = default_page(4, QStringLiteral("Detailserie"), SQUARE, PageRole::overview);
    // The square page starts its rows at 215 and shrinks their distances to 0.94. The last row,
    // 577 below the start, lands at 215 + 0.94 * 577 = 757.38.
    const std::pair<const char*, double> rows[] = {
        { "home_team", 215 },
        { "versus", 312.76 },
        { "away_team", 347.54 },
        { "mp", 454.7 },
        { "mp_label", 569.38 },
        { "team_total", 609.8 },
        { "holz_label", 677.48 },
        { "label_volle", 725.42 },
        { "team_fe", 757.38 },
    };
    // The shrunken distances are not exact in binary, hence the tiny tolerance.
    for (const auto& [id, y] : rows)
        EXPECT_NEAR(num(node(t, id)["y"]), y, 1e-9) << id;
    EXPECT_EQ(node(t, "label_abr")["binding"], "=ABRÄUMEN");
    EXPECT_EQ(node(t, "team_abr")["label"], "ABRÄUMEN gesamt");
    const Json tall = default_page(4, QStringLiteral("Detailserie"), TALL, PageRole::overview);
    // The tall page uses the same distance of 577 unshrunk, counted from 412.
    EXPECT_EQ(node(tall, "team_fe")["y"], 412 + 577);
}

TEST(DefaultPage, DuelPairBlocksAndColumns)
{
    const Json tall = default_page(6, QStringLiteral("Detailserie"), TALL, PageRole::duels);
    EXPECT_DOUBLE_EQ(num(tall["block"]["h"]), 535);
    EXPECT_EQ(tall["block"]["y"], 488);
    EXPECT_EQ(tall["repeat"], 2);
    // The node holds four rows of values, so each gets 288 / 4 = 72 here.
    EXPECT_DOUBLE_EQ(num(node(tall, "values_set")["h"]), 288);
    EXPECT_EQ(node(tall, "values_set")["size"], 28);
    EXPECT_DOUBLE_EQ(num(node(tall, "values_set")["x"]), 395);
    // Widths that come out whole must be stored as integers; the value check below would accept
    // 70.0 as well.
    EXPECT_TRUE(node(tall, "values_set")["w"].is_number_integer());
    EXPECT_EQ(node(tall, "values_set")["w"], 70);
    EXPECT_EQ(node(tall, "label_home_volle")["w"], 54);
    EXPECT_TRUE(node(tall, "label_home_volle")["w"].is_number_integer());
    EXPECT_EQ(node(tall, "values_home_sp")["bold"], true);
    EXPECT_EQ(node(tall, "values_home_volle")["bold"], false);
    EXPECT_EQ(node(tall, "values_home_volle")["label"], "Werte home_volle");
    EXPECT_EQ(node(tall, "label_away_holz")["label"], "HOLZ");
    const Json square = default_page(6, QStringLiteral("Detailserie"), SQUARE, PageRole::duels);
    EXPECT_DOUBLE_EQ(num(square["block"]["h"]), 331.5);
    EXPECT_EQ(square["block"]["y"], 291);
    // A row is a third of what remains of the block after 230, and the node covers four of them:
    // 101.5 / 3 * 4 is about 135.33. That leaves about 33.8 per row, still enough for the
    // unchanged size of 28.
    EXPECT_DOUBLE_EQ(num(node(square, "values_set")["h"]), (331.5 - 230) / 3 * 4);
    EXPECT_EQ(node(square, "values_set")["size"], 28);
}

TEST(DefaultPage, AusfuehrlichSquareAndReport)
{
    for (int count : { 4, 6 }) {
        const Json t = default_page(count, MAIN_MODE, SQUARE);
        EXPECT_EQ(t["repeat"], count);
        EXPECT_EQ(t["block"]["columns"], 2);
        // Two columns put four duels into two rows and six into three, so the block has to be
        // lower for six.
        EXPECT_EQ(t["block"]["h"], count == 4 ? 326 : 214);
        EXPECT_EQ(t["base"], Json::array({ 466, count == 4 ? 326 : 214 }));
        // The square page in this mode has no page number node; a lookup through node() would
        // throw, so the ids are compared directly.
        for (const Json& n : t["nodes"])
            EXPECT_NE(n["id"], "page");
        EXPECT_EQ(node(t, "sender")["size"], 22);
        EXPECT_EQ(node(t, "logo")["w"], 120);
    }
    // The temporary template lives until the end of this statement, which keeps the reference
    // returned by node() valid for the comparison.
    EXPECT_EQ(node(default_page(6, QStringLiteral("Detailserie"), TALL, PageRole::report), "report_body")["h"], 1013);
    const Json report = default_page(6, QStringLiteral("Detailserie"), SQUARE, PageRole::report);
    EXPECT_EQ(node(report, "report_body")["h"], 606);
    EXPECT_EQ(node(report, "report_body")["size"], 20);
    EXPECT_EQ(node(report, "report_body")["kind"], "paragraph");
}

// Every preset validates, stays on its canvas and gives every text at least one line of height.
TEST(DefaultPage, EveryPresetIsSound)
{
    const PageRole roles[] = { PageRole::single, PageRole::overview, PageRole::duels, PageRole::report };
    for (int count : { 4, 6 })
        for (const QString& mode : canvas::MODES)
            for (const canvas::Format& f : canvas::FORMATS)
                for (const PageRole role : roles) {
                    // Skips pairs that do not belong together: the Detailserie has no single page,
                    // and the other modes have nothing else. Kompakt with overview gives false ==
                    // false and is left out, as is the Detailserie with single.
                    if ((mode == QStringLiteral("Detailserie")) == (role == PageRole::single))
                        continue;
                    SCOPED_TRACE((scope_key(count, mode, f.name, role)).toStdString());
                    const Json t = default_page(count, mode, f.name, role);
                    // Geometry is only worth checking on a valid template, so a failed validation
                    // ends the test here.
                    ASSERT_NO_THROW(validate_template(t));
                    const int repeat = template_repeat(t);
                    for (const Json& n : t["nodes"]) {
                        // Nodes of the duel group appear once per repeated block and must fit in
                        // the last one too; the others are placed once. With a repeat of 0 duel
                        // nodes are not drawn and not checked.
                        const int instances = n["group"] == "duel" ? repeat : 1;
                        for (int i = 0; i < instances; ++i) {
                            const NodeBox b = geometry(t, n, i);
                            // Half a pixel is allowed for fractional positions and sizes.
                            EXPECT_LE(b.x + b.w, f.width + 0.5) << n["id"];
                            EXPECT_LE(b.y + b.h, f.height + 0.5) << n["id"];
                            const std::string kind = n["kind"];
                            if (kind != "text" && kind != "values" && kind != "paragraph")
                                continue;
                            // The size shrinks with the smaller of the two scales and is rounded
                            // to a whole number, so the comparison uses the size after scaling,
                            // not the stored one.
                            const double size = std::nearbyint(num(n["size"]) * std::min(b.sx, b.sy));
                            // A values node divides its height among four rows, so only a quarter
                            // is available to each line of text.
                            const double line_h = kind == "values" ? b.h / 4 : b.h;
                            EXPECT_LE(size, line_h + 1) << n["id"];
                        }
                    }
                }
}

TEST(RenderPages, PageCountsAndSizes)
{
    for (int count : { 4, 6 }) {
        const auto record = test::sample_match(count, QStringLiteral("Ein Bericht.\n\nZweiter Absatz."));
        for (const QString& mode : canvas::MODES)
            for (const canvas::Format& f : canvas::FORMATS) {
                // The role only labels the trace here; render_pages works out the pages itself.
                SCOPED_TRACE((scope_key(count, mode, f.name, PageRole::overview)).toStdString());
                const Json settings = { { "include_report_page", true } };
                const QList<QImage> pages = render_pages(record, settings, mode, f.name);
                // The Detailserie has one page per two duels plus start and report page: six duels
                // give 6 / 2 + 2 = 5 and four give 4. The other modes give one page even though
                // the report is switched on.
                const int expected = mode == QStringLiteral("Detailserie") ? count / 2 + 2 : 1;
                ASSERT_EQ(pages.size(), expected);
                for (const QImage& page : pages)
                    EXPECT_EQ(page.size(), f.size());
            }
    }
}

TEST(RenderPages, ReportPageNeedsAReport)
{
    // A report of nothing but blanks and line breaks counts as no report.
    const auto blank = test::sample_match(4, QStringLiteral("  \n "));
    const Json settings = { { "include_report_page", true } };
    try {
        render_pages(blank, settings, QStringLiteral("Detailserie"), TALL);
        // Reached only if rendering succeeds, which would otherwise pass unnoticed.
        FAIL() << "no error";
    } catch (const InputError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Berichtsseite aktiviert, aber kein redaktioneller Bericht vorhanden."));
    }
    // The same blank report does no harm where no report page is due: Kompakt has none, and
    // without the setting the Detailserie stops at its start page and two pair pages.
    EXPECT_EQ(render_pages(blank, settings, QStringLiteral("Kompakt"), TALL).size(), 1);
    EXPECT_EQ(render_pages(blank, Json(), QStringLiteral("Detailserie"), SQUARE).size(), 3);
}

} // namespace

namespace {

// Rendering keeps no state: pages drawn on several threads at once equal those drawn one after another,
// up to the edge shading of very large glyphs, which Qt rasterises differently outside the GUI thread.
TEST(RenderPages, SameResultOnSeveralThreads)
{
    const auto record = test::sample_match(6, QStringLiteral("Bericht mit Ümlauten.\n\nZweiter Absatz."));
    const Json settings = { { "include_report_page", true }, { "transparency", "50" } };
    // Drawn on the test's own thread before the others start, as the reference for their pages.
    const QList<QImage> expected = render_pages(record, settings, QStringLiteral("Detailserie"), TALL);
    QList<QImage> results[3];
    std::vector<std::thread> threads;
    // The reference stands for the array element itself, so each thread writes to its own list.
    // Record and settings are shared but only read.
    for (auto& result : results)
        threads.emplace_back([&] {
            result = render_pages(record, settings, QStringLiteral("Detailserie"), TALL);
            canvas::release_thread_fonts(); // as the program's workers end
        });
    // All threads must have ended before the results are read and before the captured locals go
    // out of scope.
    for (std::thread& t : threads)
        t.join();
    for (const auto& result : results) {
        // An equal page count is required first, since the loop below indexes both lists.
        ASSERT_EQ(result.size(), expected.size());
        for (int i = 0; i < int(expected.size()); ++i)
            EXPECT_LE(test::largest_difference(result[i], expected[i]), 8) << "page " << i;
    }
}

} // namespace
