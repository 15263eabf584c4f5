/*
 * Renders whole pages from sample match records and small templates, then checks the pixels, the
 * reported regions and the warnings. Two wrappers pick the mode: the lenient one collects layout
 * warnings next to the page, the strict one turns them into an InputError. Where the exact look
 * depends on fonts, two renderings are compared with each other instead of with a stored picture.
 * Line breaking, paragraph splitting and the lookup of bound values are also tested directly,
 * without drawing a page.
 */
#include "canvas/canvas.h"
#include "canvas/club_themes.h"
#include "core/errors.h"
#include "layout/node_builder.h"
#include "layout/page_presets.h"
#include "layout/render_context.h"
#include "layout/template_model.h"
#include "layout/template_renderer.h"
#include "layout/text_drawing.h"
#include "layout_fixtures.h"
#include "record_builder.h"

#include <gtest/gtest.h>

#include <climits>

#include <QFontMetricsF>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

using namespace tarvo;
using namespace tarvo::layout;
using test::bare_template;
using test::rect_node;
using test::same_pixels;
using test::text_node;

namespace {

// The true asks for warnings instead of errors. row_start is the first duel shown on the page,
// counted from 0.
Rendered lenient(const reports::MatchRecord& r, const Json& t, int row_start = 0, const Json& settings = Json())
{
    return render_template(r, settings, t, true, row_start);
}

// Leaves the flag at its default, so a layout warning arrives as an exception and there is no page
// to return.
QImage strict(const reports::MatchRecord& r, const Json& t, const Json& settings = Json())
{
    return render_template(r, settings, t).page;
}

// Measures with the font the canvas hands out, so that widths computed in a test agree with those
// seen while drawing.
double advance(const QString& text, int size, bool bold = false)
{
    return QFontMetricsF(canvas::Graphic::font(size, bold)).horizontalAdvance(text);
}

TEST(RenderTemplate, PreparationErrors)
{
    const auto six = test::sample_match(6);
    EXPECT_EQ(test::input_message_of([&] { strict(six, legacy_default_template(4)); }),
        QStringLiteral("Vorlage passt nicht zur Mannschaftsgröße."));
    // Four blocks starting at duel 4 would need duels 4 to 7, but the record ends at 5.
    const Json four_blocks = bare_template(6, Json::array(), 4);
    EXPECT_EQ(test::input_message_of([&] { lenient(six, four_blocks, 4); }),
        QStringLiteral("Duellseite passt nicht zum Spielbericht."));
    EXPECT_EQ(test::input_message_of([&] { lenient(six, four_blocks, -1); }),
        QStringLiteral("Duellseite passt nicht zum Spielbericht."));
    // row start + repeat beyond int
    EXPECT_EQ(test::input_message_of([&] { lenient(six, four_blocks, INT_MAX); }),
        QStringLiteral("Duellseite passt nicht zum Spielbericht."));
    // The smallest start for which adding the four blocks leaves the range of int: INT_MAX - 3 +
    // 4. A sum that wrapped to a negative number would slip past a plain comparison with the row
    // count.
    EXPECT_EQ(test::input_message_of([&] { lenient(six, four_blocks, INT_MAX - 3); }),
        QStringLiteral("Duellseite passt nicht zum Spielbericht."));
    EXPECT_EQ(test::input_message_of([&] { lenient(six, four_blocks, INT_MIN); }),
        QStringLiteral("Duellseite passt nicht zum Spielbericht."));
    // Start 4 with two blocks ends exactly at the sixth row and is accepted.
    EXPECT_EQ(test::input_message_of([&] { lenient(six, bare_template(6, Json::array(), 2), 4); }),
        QStringLiteral("<kein Fehler>"));
    Json bad = legacy_default_template(6);
    bad["version"] = 3;
    EXPECT_EQ(test::input_message_of([&] { strict(six, bad); }), QStringLiteral("Unbekanntes Vorlagenformat."));
    Json theme = bare_template(6, Json::array());
    // The value is text, yet it is read as a number and gets the range message.
    theme["theme"] = { { "transparency", "101" } };
    EXPECT_EQ(test::input_message_of([&] { strict(six, theme); }),
        QStringLiteral("Transparenz muss zwischen 0 und 100 liegen."));
}

TEST(RenderTemplate, SetDetailMessagesComeFirstWithRepeats)
{
    auto record = test::sample_match(4);
    // Both sides of the second starter lose their sets, which gives the same line twice: messages
    // are joined without removing repeats. The template is for six and the record for four, so the
    // missing sets are also shown to be reported ahead of the mismatch.
    record.rows[1].home_sets.clear();
    record.rows[1].away_sets.clear();
    EXPECT_EQ(test::input_message_of([&] { strict(record, legacy_default_template(6)); }),
        QStringLiteral("Starter 2: Satzdaten fehlen.\nStarter 2: Satzdaten fehlen."));
}

TEST(RenderTemplate, DefaultTemplateWhenNoneGiven)
{
    const auto four = test::sample_match(4);
    // A null template means the default for the size of the record, which for four is the legacy
    // one.
    EXPECT_TRUE(same_pixels(strict(four, Json()), strict(four, legacy_default_template(4))));
    const Rendered r = render_template(four, Json(), Json(), true);
    EXPECT_EQ(r.page.size(), QSize(1080, 1920));
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('\n')).toStdString();
}

TEST(RenderTemplate, RegionsFollowDrawingOrder)
{
    const auto four = test::sample_match(4);
    Json nodes = Json::array({ rect_node("a", 10, 20, 30, 40), rect_node("hidden", 0, 0, 5, 5),
        layout::NodeBuilder("card", QStringLiteral("Karte"), "rect", 0, 0, 474, 50).duel(),
        rect_node("faded", 100, 100, 10, 10) });
    nodes[1]["visible"] = false;
    nodes[3]["opacity"] = 0;
    Json t = bare_template(4, nodes);
    t["base"] = Json::array({ 474, 50 });
    const Rendered r = lenient(four, t);
    // One for "a", four for the card and one for "faded". The node with visible set to false gets
    // no region at all.
    ASSERT_EQ(r.regions.size(), 6);
    EXPECT_EQ(r.regions[0].id, QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(r.regions[0].right, 40);
    EXPECT_DOUBLE_EQ(r.regions[0].bottom, 60);
    // Regions 1 to 4 belong to duels 0 to 3, so region 3 carries index 2. Its top is the block's
    // 300 plus two steps of 110.
    EXPECT_EQ(r.regions[3].index, 2);
    EXPECT_DOUBLE_EQ(r.regions[3].top, 300 + 2 * 110);
    EXPECT_DOUBLE_EQ(r.regions[3].right, 80 + 948); // scaled from the base of 474
    EXPECT_EQ(r.regions[5].id, QStringLiteral("faded"));
    // an invisible node keeps its region but leaves no trace
    Json without = t;
    // Entry 3 is the faded node; the hidden one still holds place 1.
    without["nodes"].erase(3);
    EXPECT_TRUE(same_pixels(r.page, strict(four, without)));
}

TEST(RenderTemplate, OutsideWarningHalfPixelTolerance)
{
    const auto four = test::sample_match(4);
    struct Case {
        double x;
        bool warns;
    };
    // The right edge comes to 1080.5 in the first case and 1080.6 in the second. Half a pixel
    // beyond the canvas is tolerated, anything above it is not.
    for (const Case c : { Case { 1080 - 100 + 0.5, false }, Case { 1080 - 100 + 0.6, true } }) {
        SCOPED_TRACE(c.x);
        const Rendered r = lenient(four, bare_template(4, Json::array({ rect_node("box", c.x, 10, 100, 10) })));
        EXPECT_EQ(r.warnings.size(), c.warns ? 1 : 0);
        if (c.warns) {
            EXPECT_EQ(r.warnings[0], QStringLiteral("box: außerhalb der Bildfläche."));
            // The strict mode raises the same text that the lenient one lists as a warning.
            EXPECT_EQ(test::input_message_of(
                          [&] { strict(four, bare_template(4, Json::array({ rect_node("box", c.x, 10, 100, 10) }))); }),
                QStringLiteral("box: außerhalb der Bildfläche."));
        }
    }
    Json low = layout::NodeBuilder("low", QStringLiteral("Tief"), "rect", 0, 0, 10, 10).duel();
    Json t = bare_template(4, Json::array({ low }));
    t["block"]["y"] = 1800; // every block reaches below the canvas
    const Rendered r = lenient(four, t);
    // Four duels run over the edge but the list holds one entry, since the same message is not
    // added again for each block.
    EXPECT_EQ(r.warnings, QStringList { QStringLiteral("Tief: außerhalb der Bildfläche.") });
}

TEST(RenderTemplate, SqueezeThreshold)
{
    const auto four = test::sample_match(4);
    const QString text = QStringLiteral("Kegelfreunde Überlingen");
    // The rendered text needs its advance, rounded up, plus 4 pixels. This is the narrowest box in
    // which it is not squeezed.
    const int natural = int(std::ceil(advance(text, 28))) + 4;
    // The leading "=" marks literal text, so no field of the record is looked up.
    const auto page = [&](double w) {
        return strict(
            four, bare_template(4, Json::array({ text_node("t", QStringLiteral("=") + text, 20, 20, w, 36) })));
    };
    // up to the ink width the text keeps its natural width; one pixel less squeezes it
    EXPECT_TRUE(same_pixels(page(natural), page(natural + 200)));
    // Compared with a box that has ample room, a difference can only come from the narrower width.
    EXPECT_FALSE(same_pixels(page(natural - 1), page(natural + 200)));
}

TEST(RenderTemplate, TextTooLong)
{
    const auto four = test::sample_match(4);
    // 3000 wide letters in a box of 500 pixels must end in a message instead of a text squeezed
    // beyond reading.
    const QString text = QStringLiteral("=") + QString(3000, QLatin1Char('W'));
    EXPECT_EQ(test::input_message_of(
                  [&] { strict(four, bare_template(4, Json::array({ text_node("t", text, 0, 0, 500, 36) }))); }),
        QStringLiteral("Text ist zu lang."));
}

TEST(RenderTemplate, FontHigherThanTheBox)
{
    const auto four = test::sample_match(4);
    struct Case {
        double h;
        bool warns;
    };
    // The height is compared as a fraction: rounding 26.9 to 27 first would let the second case
    // pass.
    for (const Case c : { Case { 27, false }, Case { 26.9, true } }) {
        SCOPED_TRACE(c.h);
        const Rendered r
            = lenient(four, bare_template(4, Json::array({ text_node("t", QStringLiteral("=A"), 0, 0, 100, c.h) })));
        EXPECT_EQ(r.warnings.size(), c.warns ? 1 : 0);
        if (c.warns) {
            EXPECT_EQ(r.warnings[0], QStringLiteral("t: Schrift höher als das Textfeld."));
        }
    }
}

TEST(TextLines, GreedyLayout)
{
    const QFontMetricsF m(canvas::Graphic::font(28));
    const QString a = QStringLiteral("Kegelsportverein");
    const QString b = QStringLiteral("Niederwerrn");
    const QString c = QStringLiteral("Oberfranken");
    // Each word fits on a line by itself, the extra 1 keeping the widest clear of the limit. No
    // two of them fit side by side, as the result for three lines shows.
    const double w = std::max({ m.horizontalAdvance(a), m.horizontalAdvance(b), m.horizontalAdvance(c) }) + 1;
    const QString text = a + QLatin1Char(' ') + b + QLatin1Char(' ') + c;
    // The last permitted line takes all remaining words, even if they are wider than the box.
    // Wrapping drops no text; making it fit is left to the drawing.
    EXPECT_EQ(text_lines(m, text, w, 2), (QStringList { a, b + QLatin1Char(' ') + c }));
    EXPECT_EQ(text_lines(m, text, w, 3), (QStringList { a, b, c }));
    // One permitted line means no wrapping at all, whatever the width.
    EXPECT_EQ(text_lines(m, text, w, 1), QStringList { text });
    EXPECT_EQ(text_lines(m, text, 5000, 2), QStringList { text });
    // Empty text gives one empty line, not an empty list.
    EXPECT_EQ(text_lines(m, QString(), 100, 2), QStringList { QString() });
}

TEST(ParagraphLines, WrappingRules)
{
    const QFontMetricsF m(canvas::Graphic::font(20));
    // Wide enough for two words with two blanks between them, which is what the measure described
    // below asks for.
    const double w = m.horizontalAdvance(QStringLiteral("aaaa  bbbb")) + 1;
    // a finished line keeps the blank after its last word
    EXPECT_EQ(paragraph_lines(m, QStringLiteral("aaaa bbbb cccc"), w),
        (QStringList { QStringLiteral("aaaa bbbb "), QStringLiteral("cccc") }));
    // the measure before a word counts the line's trailing blank and one more
    const double tight = m.horizontalAdvance(QStringLiteral("aaaa bbbb")) + 0.5;
    // The case needs a blank wider than half a pixel; otherwise both measures would fit and
    // nothing would be tested.
    ASSERT_GT(m.horizontalAdvance(QStringLiteral("aaaa  bbbb")), tight);
    // The two words would fit with a single blank, but the measure with two does not, so the line
    // breaks early.
    EXPECT_EQ(paragraph_lines(m, QStringLiteral("aaaa bbbb"), tight),
        (QStringList { QStringLiteral("aaaa "), QStringLiteral("bbbb") }));
    // empty pieces give empty lines; CR LF counts as one break
    EXPECT_EQ(paragraph_lines(m, QStringLiteral("aaaa\r\n\r\nbbbb"), w),
        (QStringList { QStringLiteral("aaaa"), QString(), QStringLiteral("bbbb") }));
    // a word wider than the box breaks inside the word
    const QStringList broken = paragraph_lines(m, QString(40, QLatin1Char('x')), w);
    ASSERT_GT(broken.size(), 1);
    // Joining the pieces gives back the whole word: the break adds no hyphen and loses no letter.
    EXPECT_EQ(broken.join(QString()), QString(40, QLatin1Char('x')));
    for (const QString& line : broken)
        EXPECT_LE(m.horizontalAdvance(line), w);
}

TEST(RenderTemplate, ParagraphOverflowStrictAndLenient)
{
    QString report;
    for (int i = 0; i < 60; ++i)
        report += QStringLiteral("Alle Neune im dritten Satz. ");
    const auto four = test::sample_match(4, report);
    Json body = layout::NodeBuilder::text(
        "body", QStringLiteral("Bericht"), QStringLiteral("report"), 86, 400, 900, 20, 1, "paragraph");
    // Too low for sixty sentences at size 20, so the text must run over the box.
    body["h"] = 200;
    const Json t = bare_template(4, Json::array({ body }));
    const QString warning = QStringLiteral(
        "Bericht: Bericht passt nicht ins Textfeld. Feld vergrößern, Schrift verkleinern oder Bericht kürzen.");
    // The first "Bericht" is the node's label, the second belongs to the message.
    EXPECT_EQ(test::input_message_of([&] { strict(four, t); }), warning);
    const Rendered r = lenient(four, t);
    EXPECT_EQ(r.warnings, QStringList { warning });
    // The lenient mode still delivers a full page, so an overflowing report can be shown together
    // with its warning.
    EXPECT_EQ(r.page.size(), QSize(1080, 1920));
    Json roomy = t;
    // Only the height changes, which shows that the warning came from there and not from the width
    // or the text.
    roomy["nodes"][0]["h"] = 1400;
    EXPECT_TRUE(lenient(four, roomy).warnings.isEmpty());
}

TEST(RenderTemplate, ParagraphBindings)
{
    const auto page = [](const QString& report, const QString& binding) {
        Json n = layout::NodeBuilder::text("p", QStringLiteral("Absatz"), binding, 86, 400, 900, 24, 1, "paragraph");
        n["h"] = 600;
        return strict(test::sample_match(4, report), bare_template(4, Json::array({ n })));
    };
    const QString one = QStringLiteral("Nur ein Absatz.");
    // The separating line holds a blank and the breaks are CR LF, so this also covers a line that
    // merely looks empty.
    const QString two = QStringLiteral("Erster Absatz mit Ümlauten.\r\n \r\nZweiter Absatz.");
    // Paragraphs count from 0. Number 1 of a one-paragraph report does not exist and draws the
    // same as empty text, without an error.
    EXPECT_TRUE(same_pixels(page(one, QStringLiteral("paragraph:1")), page(one, QStringLiteral("="))));
    EXPECT_TRUE(same_pixels(
        page(two, QStringLiteral("paragraph:0")), page(two, QStringLiteral("=Erster Absatz mit Ümlauten."))));
    EXPECT_FALSE(same_pixels(page(two, QStringLiteral("paragraph:0")), page(two, QStringLiteral("report"))));
    // A number beyond the last paragraph is accepted, but something that is no number is an
    // InputError.
    EXPECT_THROW(page(two, QStringLiteral("paragraph:x")), InputError);
}

TEST(Paragraphs, SplitAtBlankLines)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    // A paragraph ends at a line with nothing but white space, which includes the no-break space
    // and the em space. A single line break stays inside the paragraph, outer blanks are cut off,
    // and several blank lines in a row do not produce empty entries.
    const Case cases[] = {
        { QString(), {} },
        { QStringLiteral("  \n \n"), {} },
        { QStringLiteral("Eins\nnoch eins"), { QStringLiteral("Eins\nnoch eins") } },
        { QStringLiteral(" Eins \n\n Zwei "), { QStringLiteral("Eins"), QStringLiteral("Zwei") } },
        { QStringLiteral("Eins\r\n\r\nZwei"), { QStringLiteral("Eins"), QStringLiteral("Zwei") } },
        { QStringLiteral("Eins\n\u00a0\u2003\nZwei"), { QStringLiteral("Eins"), QStringLiteral("Zwei") } },
        { QStringLiteral("Eins\n \t\n\n\nZwei\n\nDrei"),
            { QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(paragraphs(c.text), c.expected);
    }
}

TEST(RenderTemplate, PageNodesShowTheFirstRow)
{
    auto six = test::sample_match(6);
    // Looks for a row whose points differ from those of row 2 and moves it to the front. Row 2
    // itself is left out, since the page below starts there.
    for (size_t k = 1; k < six.rows.size(); ++k)
        if (six.rows[k].sp != six.rows[2].sp && k != 2) {
            std::swap(six.rows[0], six.rows[k]);
            break;
        }
    const QString first_sp = QStringLiteral("=") + canvas::points(six.rows[0].sp);
    // With equal points in both rows the test would pass whichever row was shown.
    ASSERT_NE(six.rows[0].sp, six.rows[2].sp);
    const Json by_binding
        = bare_template(6, Json::array({ text_node("sp", QStringLiteral("sp"), 100, 100, 300, 36) }), 2);
    const Json fixed = bare_template(6, Json::array({ text_node("sp", first_sp, 100, 100, 300, 36) }), 2);
    // The left page starts at duel 2 and the right one carries the points of row 0 as literal
    // text. Equal pixels mean that a node outside the blocks reads the first row of the record,
    // not the first row of the page.
    EXPECT_TRUE(same_pixels(lenient(six, by_binding, 2).page, lenient(six, fixed, 0).page));
}

TEST(BindingText, ValueSources)
{
    auto record = test::sample_match(6, QStringLiteral("A.\n\nB."));
    const Json settings = canvas::overlay(canvas::merged_settings(Json()), Json { { "title", "DERBY" } });
    // A small canvas is enough, as the bindings only return text and nothing is drawn.
    canvas::Graphic g(QSize(10, 10), settings);
    // The context stands for a page that starts at duel 4 and is page 2 of 5, hence "02 / 05"
    // below.
    RenderContext ctx(record, settings, g, 4, 2, 5);
    const reports::StarterRow& r5 = record.rows[4];
    struct Case {
        QString binding;
        int row;
        int index;
        QString text;
    };
    // The row selects the starter pair for duel bindings, while match bindings such as the league
    // are asked with 0. Duel numbers are counted from 1 across the whole record and padded to two
    // digits, so row 4 gives "05". An unknown binding and a paragraph past the end give empty
    // text, not an error.
    const Case cases[] = {
        { QStringLiteral("=Fest"), 0, 0, QStringLiteral("Fest") },
        { QStringLiteral("="), 0, 0, QString() },
        { QStringLiteral("title"), 0, 0, QStringLiteral("DERBY") },
        { QStringLiteral("sender"), 0, 0, QStringLiteral("KC Arlenau") },
        { QStringLiteral("league"), 0, 0, record.league + QStringLiteral(" · 17. Spieltag") },
        { QStringLiteral("teams"), 0, 0, QStringLiteral("SKC Blau-Weiß Arlenau / KV Greif Arlenau 2") },
        { QStringLiteral("summary"), 0, 0,
            canvas::points(record.mp) + QStringLiteral(" MP · ") + canvas::points(record.result)
                + QStringLiteral(" Holz") },
        { QStringLiteral("page"), 0, 0, QStringLiteral("02 / 05") },
        { QStringLiteral("report"), 0, 0, QStringLiteral("A.\n\nB.") },
        { QStringLiteral("paragraph:1"), 0, 0, QStringLiteral("B.") },
        { QStringLiteral("paragraph:2"), 0, 0, QString() },
        { QStringLiteral("result_label"), 0, 0, canvas::points(record.result) + QStringLiteral(" HOLZ") },
        { QStringLiteral("mp"), 0, 0, canvas::points(record.mp) },
        { QStringLiteral("index"), 4, 0, QStringLiteral("05") },
        { QStringLiteral("index"), 5, 1, QStringLiteral("06") },
        { QStringLiteral("sp"), 4, 0, canvas::points(r5.sp) },
        { QStringLiteral("home_name"), 4, 0, canvas::names(r5.home) },
        { QStringLiteral("away_name"), 4, 0, QStringLiteral("P. Jäger-Östreicher") },
        { QStringLiteral("date"), 0, 0, QStringLiteral("14.03.2026") },
        { QStringLiteral("day"), 0, 0, QStringLiteral("17") },
        { QStringLiteral("gibt_es_nicht"), 0, 0, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding.toStdString());
        EXPECT_EQ(binding_text(ctx, c.binding, c.row, c.index), c.text);
    }
    // scores carry " (B)" when the starter text does
    record.rows[0].home = QStringLiteral("J. Müller 512 (B)");
    // The context sees this change, so it reads the caller's record and keeps no copy of its own.
    // The record therefore has to outlive it.
    record.rows[0].home_total = 512;
    EXPECT_EQ(binding_text(ctx, QStringLiteral("home_score"), 0, 0), QStringLiteral("512 (B)"));
    record.rows[0].away_total = 498;
    // The mark is taken from the text of the side in question: here the away starter has none, and
    // the "(B)" of the home starter does not carry over.
    record.rows[0].away = QStringLiteral("S. Köhler 498");
    EXPECT_EQ(binding_text(ctx, QStringLiteral("away_score"), 0, 0), QStringLiteral("498"));
    int volle_home = 0, volle_away = 0;
    // Team sums run over all six rows, although the page of this context starts at row 4.
    for (const auto& row : record.rows) {
        volle_home += row.home_stats.volle;
        volle_away += row.away_stats.volle;
    }
    EXPECT_EQ(binding_text(ctx, QStringLiteral("team_volle"), 0, 0),
        QString::number(volle_home) + QStringLiteral(" : ") + QString::number(volle_away));
}

TEST(ValuesText, RowsOfTheSets)
{
    const auto record = test::sample_match(4);
    const Json settings = canvas::merged_settings(Json());
    canvas::Graphic g(QSize(10, 10), settings);
    RenderContext ctx(record, settings, g, 0, 1, 1);
    const reports::StarterRow& r = record.rows[1];
    // The last argument is the index of the set from 0, while the text shown counts from 1.
    EXPECT_EQ(values_text(ctx, QStringLiteral("set"), 1, 2), QStringLiteral("3"));
    // A key consists of the side and the name of the value, joined by an underscore; set_points
    // stands apart and shows both sides.
    EXPECT_EQ(values_text(ctx, QStringLiteral("home_holz"), 1, 0), QString::number(r.home_sets[0].holz));
    EXPECT_EQ(values_text(ctx, QStringLiteral("away_fe"), 1, 3), QString::number(r.away_sets[3].fe));
    EXPECT_EQ(values_text(ctx, QStringLiteral("set_points"), 1, 1),
        canvas::number(r.home_sets[1].sp) + QStringLiteral(" : ") + canvas::number(r.away_sets[1].sp));
    // A missing side, an unknown side and an unknown value are errors. binding_text differs here,
    // as it answers an unknown name with empty text.
    EXPECT_THROW(values_text(ctx, QStringLiteral("holz"), 1, 0), InputError);
    EXPECT_THROW(values_text(ctx, QStringLiteral("gast_holz"), 1, 0), InputError);
    EXPECT_THROW(values_text(ctx, QStringLiteral("home_nix"), 1, 0), InputError);
}

TEST(RenderTemplate, LogoAtTheTopLeftNeverEnlarged)
{
    const auto four = test::sample_match(4);
    // Removes the directory and the picture at the end of the test, so every rendering that reads
    // the file has to happen within this scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(QColor(255, 0, 0));
    const QString path = dir.filePath(QStringLiteral("klein.png"));
    ASSERT_TRUE(small.save(path));
    const Json logo = layout::NodeBuilder("logo", QStringLiteral("Logo"), "logo", 200, 200, 100, 100);
    const QImage page = strict(four, bare_template(4, Json::array({ logo })), Json { { "logo", path.toStdString() } });
    // The 10 x 10 picture covers 200 to 209 in each direction, so 205 is red. At 215, still inside
    // the box of 100, the background shows: the logo is neither stretched nor centred.
    EXPECT_EQ(page.pixelColor(205, 205), QColor(255, 0, 0));
    EXPECT_EQ(page.pixelColor(215, 215), QColor(0x18, 0x23, 0x2B));

    const QImage by_default = strict(four, bare_template(4, Json::array({ logo })), Json { { "logo", "" } });
    const QImage named = strict(
        four, bare_template(4, Json::array({ logo })), Json { { "logo", canvas::default_logo().toStdString() } });
    EXPECT_TRUE(same_pixels(by_default, named));

    // A logo file that cannot be found is a PlatformError, so code that catches only InputError
    // does not handle it.
    EXPECT_THROW(strict(four, bare_template(4, Json::array({ logo })),
                     Json { { "logo", dir.filePath(QStringLiteral("fehlt.png")).toStdString() } }),
        PlatformError);
}

TEST(RenderTemplate, OpacityBlendsTheLayer)
{
    const auto four = test::sample_match(4);
    Json half = rect_node("half", 100, 100, 50, 50);
    half["opacity"] = 50;
    half["color"] = "#FFFFFF";
    const QImage page = strict(four, bare_template(4, Json::array({ half })));
    const QColor c = page.pixelColor(120, 120);
    // Half white over the background 0x18232B gives about (24 + 255) / 2 = 139 for red and (43 +
    // 255) / 2 = 149 for blue. The tolerance of 2 leaves room for rounding while blending.
    EXPECT_NEAR(c.red(), (0x18 + 255) / 2, 2);
    EXPECT_NEAR(c.blue(), (0x2B + 255) / 2, 2);
}

TEST(RenderTemplate, ShapesFillTheirBoxInclusive)
{
    const auto four = test::sample_match(4);
    Json r = rect_node("r", 100, 100, 10, 10);
    r["color"] = "#FF0000";
    const QImage page = strict(four, bare_template(4, Json::array({ r })));
    // A box of 10 at 100 colours the pixels 100 to 110, the far edge included, which makes eleven;
    // 111 is the first one left alone.
    EXPECT_EQ(page.pixelColor(110, 110), QColor(255, 0, 0));
    EXPECT_NE(page.pixelColor(111, 111), QColor(255, 0, 0));
    EXPECT_EQ(page.pixelColor(100, 100), QColor(255, 0, 0));
}

} // namespace
