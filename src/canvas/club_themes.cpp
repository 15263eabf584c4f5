#include "canvas/club_themes.h"

#include "core/errors.h"

#include <QRegularExpression>

namespace tarvo::canvas {

const QList<Club> CLUBS = {
    { QStringLiteral("KC Arlenau"), QStringLiteral("kc_arlenau.png"), QStringLiteral("#D5AF36"),
        QStringLiteral("#18232B") },
    { QStringLiteral("JSpG Arlenau"), QStringLiteral("jspg_arlenau.png"), QStringLiteral("#D40024"),
        QStringLiteral("#18232B") },
    { QStringLiteral("JSpG Birkwang/Tessach"), QStringLiteral("jspg_birkwang_tessach.png"), QStringLiteral("#B5A565"),
        QStringLiteral("#142435") },
    { QStringLiteral("SKC Franken Arlenau"), QStringLiteral("skc_franken.png"), QStringLiteral("#D40024"),
        QStringLiteral("#10151E") },
    { QStringLiteral("KV Greif Arlenau"), QStringLiteral("kv_greif.png"), QStringLiteral("#DBC995"),
        QStringLiteral("#102C20") },
    { QStringLiteral("SKC Birkwang"), QStringLiteral("skc_birkwang.png"), QStringLiteral("#B5A565"),
        QStringLiteral("#181915") },
    { QStringLiteral("SKC Blau-Weiß Arlenau"), QStringLiteral("skc_bw_arlenau.jpg"), QStringLiteral("#5884D0"),
        QStringLiteral("#111C35") },
    { QStringLiteral("ESV Ostwinkel"), QStringLiteral("esv_ostwinkel.png"), QStringLiteral("#608FFF"),
        QStringLiteral("#0E1C46") },
    { QStringLiteral("SKC Adler-Falke Arlenau"), QStringLiteral("adler_falke_arlenau.png"), QStringLiteral("#D72D32"),
        QStringLiteral("#201415") },
    { QStringLiteral("SKC Blau-Weiß Tessach"), QStringLiteral("tessach.png"), QStringLiteral("#6A9CC8"),
        QStringLiteral("#142435") },
    { QStringLiteral("TSV 03 Falkenried"), QStringLiteral("falkenried.png"), QStringLiteral("#3194EF"),
        QStringLiteral("#10243B") },
    { QStringLiteral("KC Eulen Grauwerth"), QStringLiteral("eulen_grauwerth.png"), QStringLiteral("#E04336"),
        QStringLiteral("#271716") },
};

namespace {

// the formats' and modes' texts, constant so that other globals may be made from them
struct FormatEntry {
    FormatKind kind;
    const char* name;
    const char* ratio;
    int width;
    int height;
};
constexpr FormatEntry FORMAT_TABLE[] = {
    { FormatKind::square, "1:1 · 1080 × 1080", "1:1", 1080, 1080 },
    { FormatKind::tall, "9:16 · 1080 × 1920", "9:16", 1080, 1920 },
};

struct ModeEntry {
    Mode mode;
    const char* name;
};
constexpr ModeEntry MODE_TABLE[] = {
    { Mode::compact, "Kompakt" },
    { Mode::detailed, "Ausführlich" },
    { Mode::series, "Detailserie" },
};

Format format_from(const FormatEntry& e)
{
    return { e.kind, QString::fromUtf8(e.name), QString::fromUtf8(e.ratio), e.width, e.height };
}

QList<Format> all_formats()
{
    QList<Format> formats;
    for (const FormatEntry& e : FORMAT_TABLE)
        formats.append(format_from(e));
    return formats;
}

QStringList all_modes()
{
    QStringList modes;
    for (const ModeEntry& e : MODE_TABLE)
        modes.append(QString::fromUtf8(e.name));
    return modes;
}

} // namespace

const QList<Format> FORMATS = all_formats();

const QStringList MODES = all_modes();

Format format_of(FormatKind kind)
{
    for (const FormatEntry& e : FORMAT_TABLE)
        if (e.kind == kind)
            return format_from(e);
    return format_from(FORMAT_TABLE[0]);
}

QString mode_name(Mode mode)
{
    for (const ModeEntry& e : MODE_TABLE)
        if (e.mode == mode)
            return QString::fromUtf8(e.name);
    return {};
}

std::optional<Mode> find_mode(const QString& name)
{
    for (const ModeEntry& e : MODE_TABLE)
        if (name == QString::fromUtf8(e.name))
            return e.mode;
    return std::nullopt;
}

namespace {
Json make_defaults()
{
    Json d = Json::object();
    d["sender"] = "KC Arlenau";
    d["logo"] = "club:kc_arlenau.png";
    d["accent"] = "#D5AF36";
    d["background"] = "#18232B";
    d["text"] = "#FFFFFF";
    d["secondary"] = "#FFFFFF";
    d["transparency"] = "86";
    d["title"] = "SPIELTAG";
    d["mode"] = jstr(mode_name(Mode::detailed));
    d["format"] = jstr(format_of(FormatKind::tall).name);
    return d;
}
} // namespace

const Json DEFAULTS = make_defaults();

std::optional<Format> find_format(const QString& name)
{
    for (const Format& f : FORMATS)
        if (f.name == name)
            return f;
    return std::nullopt;
}

Json preset(const QString& club)
{
    for (const Club& c : CLUBS) {
        if (c.name != club)
            continue;
        Json p = Json::object();
        p["sender"] = jstr(c.name);
        p["logo"] = jstr(QStringLiteral("club:") + c.logo);
        p["accent"] = jstr(c.accent);
        p["background"] = jstr(c.background);
        p["text"] = "#FFFFFF";
        p["secondary"] = "#FFFFFF";
        p["transparency"] = "86";
        return p;
    }
    throw InputError(QStringLiteral("Unbekannter Verein: „%1“.").arg(club));
}

Json overlay(const Json& base, const Json& over)
{
    Json result = base.is_object() ? base : Json::object();
    if (over.is_object())
        for (const auto& [key, value] : over.items())
            result[key] = value;
    return result;
}

Json merged_settings(const Json& settings)
{
    return overlay(DEFAULTS, settings);
}

const QString NEUTRAL_LOGO = QStringLiteral("club:neutral.png");

std::optional<Club> club_of_team(const QString& team)
{
    // a club's second or third team carries its number after the club's name
    static const QRegularExpression team_number(QStringLiteral("\\s+(\\d+|[IVX]+)$"));
    const QString name = team.simplified();
    QString club = name;
    club.remove(team_number);
    for (const Club& c : CLUBS)
        if (c.name == name || c.name == club)
            return c;
    return std::nullopt;
}

Json match_defaults(const reports::MatchRecord& record)
{
    Json d = DEFAULTS;
    const QString home = record.home.simplified();
    if (const std::optional<Club> club = club_of_team(home)) {
        d = overlay(d, preset(club->name));
    } else {
        d["logo"] = jstr(NEUTRAL_LOGO);
        d["accent"] = "#9AA7B4";
        d["background"] = "#1B232C";
    }
    d["sender"] = jstr(home);
    return d;
}

Json match_settings(const reports::MatchRecord& record, const Json& settings)
{
    return overlay(match_defaults(record), settings);
}

} // namespace tarvo::canvas
