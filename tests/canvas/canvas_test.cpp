#include "canvas/canvas.h"

#include "canvas/club_themes.h"
#include "core/errors.h"

#include <QFontInfo>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>

namespace tarvo::canvas {
namespace {

QString message_of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("(kein Fehler)");
}

TEST(Canvas, DefaultPalette)
{
    const Graphic g(QSize(1080, 1920), DEFAULTS);
    EXPECT_EQ(g.w, 1080);
    EXPECT_EQ(g.h, 1920);
    EXPECT_EQ(g.bg, QColor(0x18, 0x23, 0x2B));
    EXPECT_EQ(g.fg, QColor(255, 255, 255));
    EXPECT_EQ(g.ac, QColor(0xD5, 0xAF, 0x36));
    EXPECT_EQ(g.panel, QColor(56, 66, 73));
    EXPECT_EQ(g.muted, QColor(174, 178, 180));
    EXPECT_EQ(g.im.size(), QSize(1080, 1920));
    EXPECT_EQ(g.im.pixelColor(0, 0), g.bg);
    EXPECT_EQ(g.im.pixelColor(1079, 1919), g.bg);
    EXPECT_EQ(*g.palette(QStringLiteral("@panel")), g.panel);
    EXPECT_EQ(*g.palette(QStringLiteral("@muted")), g.muted);
    EXPECT_EQ(*g.palette(QStringLiteral("@accent")), g.ac);
    EXPECT_EQ(*g.palette(QStringLiteral("@background")), g.bg);
    EXPECT_EQ(*g.palette(QStringLiteral("@text")), g.fg);
    EXPECT_FALSE(g.palette(QStringLiteral("@secondary")));
    EXPECT_EQ(g.color(QStringLiteral("#00ff80")), QColor(0, 255, 128));
}

TEST(Canvas, PanelByTransparency)
{
    struct Case {
        Json transparency;
        QColor panel;
    };
    const Case cases[] = {
        { "86", QColor(56, 66, 73) }, { 86, QColor(56, 66, 73) }, { 86.0, QColor(56, 66, 73) },
        { " 86 ", QColor(56, 66, 73) }, { "100", QColor(0x18, 0x23, 0x2B) }, { "0", QColor(255, 255, 255) },
        { "50", QColor(140, 145, 149) }, // 139.5 -> 140, 145, 149
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparency.dump());
        Json s = DEFAULTS;
        s["transparency"] = c.transparency;
        EXPECT_EQ(Graphic(QSize(8, 8), s).panel, c.panel);
    }
    Json absent = DEFAULTS;
    absent.erase("transparency");
    absent.erase("secondary");
    EXPECT_EQ(Graphic(QSize(8, 8), absent).panel, QColor(56, 66, 73));
}

TEST(Canvas, PanelRoundsHalfToEven)
{
    // background 1 and secondary 0 at 50 %: 0.5 -> 0; background 3: 1.5 -> 2; background 5: 2.5 -> 2
    EXPECT_EQ(panel_color(QColor(1, 3, 5), QColor(0, 0, 0), 50), QColor(0, 2, 2));
    EXPECT_EQ(round_half_even(2.5), 2);
    EXPECT_EQ(round_half_even(3.5), 4);
    EXPECT_EQ(round_half_even(-0.5), 0);
    EXPECT_EQ(round_half_even(0.5000001), 1);
    EXPECT_EQ(muted_color(QColor(0, 0, 0), QColor(255, 255, 255)), QColor(165, 165, 165)); // 165.75 cut
}

TEST(Canvas, Failures)
{
    struct Case {
        const char* key;
        Json value;
        const char* message; // empty: any InputError
    };
    const Case cases[] = {
        { "transparency", "100.5", "Transparenz muss zwischen 0 und 100 liegen." },
        { "transparency", "-1", "Transparenz muss zwischen 0 und 100 liegen." },
        { "transparency", -1, "Transparenz muss zwischen 0 und 100 liegen." },
        { "transparency", "nan", "Transparenz muss zwischen 0 und 100 liegen." },
        { "transparency", "86,5", "" },
        { "transparency", "0,050", "" },
        { "transparency", "", "" },
        { "background", "#12345", "Ungültige Farbe: „#12345“." },
        { "text", "weißlich", "Ungültige Farbe: „weißlich“." },
        { "accent", "", "Ungültige Farbe: „“." },
        { "secondary", "#GGGGGG", "Ungültige Farbe: „#GGGGGG“." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.dump());
        Json s = DEFAULTS;
        s[c.key] = c.value;
        try {
            Graphic(QSize(4, 4), s);
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            if (*c.message) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
        }
    }
    // colours fail before the transparency is read
    Json both = DEFAULTS;
    both["transparency"] = "500";
    both["accent"] = "nope";
    EXPECT_EQ(message_of([&] { Graphic(QSize(4, 4), both); }), QStringLiteral("Ungültige Farbe: „nope“."));
    Json missing = DEFAULTS;
    missing.erase("text");
    EXPECT_THROW(Graphic(QSize(4, 4), missing), InputError);
}

TEST(Canvas, ColourParser)
{
    const std::pair<const char*, QColor> good[] = {
        { "#D5AF36", QColor(0xD5, 0xAF, 0x36) },
        { "#d5af36", QColor(0xD5, 0xAF, 0x36) },
        { "#fff", QColor(255, 255, 255) },
        { "red", QColor(255, 0, 0) },
        { "SteelBlue", QColor(70, 130, 180) },
    };
    for (const auto& [text, colour] : good) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_color(QString::fromUtf8(text)), colour);
        EXPECT_TRUE(is_color(QString::fromUtf8(text)));
    }
    for (const char* text : { "", "#", "#12", "D5AF36", "rot", "@text" }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parse_color(QString::fromUtf8(text)), InputError);
        EXPECT_FALSE(is_color(QString::fromUtf8(text)));
    }
}

TEST(Canvas, FontsComeFromTheirFiles)
{
    for (const bool bold : { false, true }) {
        SCOPED_TRACE(bold);
        const QFont f = Graphic::font(28, bold);
        EXPECT_EQ(f.pixelSize(), 28);
        const QRawFont raw = QRawFont::fromFont(f);
        ASSERT_TRUE(raw.isValid());
        const QRawFont from_file(font_file(bold), 28);
        EXPECT_EQ(raw.familyName(), from_file.familyName());
        EXPECT_EQ(raw.styleName(), from_file.styleName());
        EXPECT_EQ(raw.weight(), from_file.weight());
    }
    EXPECT_NE(QRawFont::fromFont(Graphic::font(20, true)).styleName(),
        QRawFont::fromFont(Graphic::font(20, false)).styleName());
}

} // namespace
} // namespace tarvo::canvas
