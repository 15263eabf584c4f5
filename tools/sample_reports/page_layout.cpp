#include "page_layout.h"

namespace tarvo::samples {

namespace {

constexpr double LEFT = 40;
constexpr double RIGHT = 555;
constexpr double LEADING = 9;
constexpr double BOTTOM = PAGE_HEIGHT - 40;
constexpr double FOOTER_HEIGHT = 80; // footer, remarks and signatures below the last block
const QString NBSP = QString(QChar(0x00A0));

// right ends of the number columns: home volle, abr, fe, holz, sp, then away sp, holz, fe, abr, volle
constexpr double HOME_COLUMNS[5] = { 190, 222, 248, 282, 312 };
constexpr double AWAY_COLUMNS[5] = { 352, 386, 412, 444, 476 };

class Writer {
public:
    std::vector<Page> pages { 1 };
    double y = 48;

    Page& page() { return pages.back(); }

    void text(double x, const QString& t, double size = 8, bool bold = false)
    {
        page().cells.push_back({ x, y, t, size, bold, false });
    }
    void number(double x, const QString& t, bool bold = false) { page().cells.push_back({ x, y, t, 8, bold, true }); }
    void rule(double x1, double x2, double dy = 2.5) { page().rules.push_back({ x1, y + dy, x2, y + dy }); }
    void next(double step = LEADING) { y += step; }

    void new_page(const MatchSheet& m)
    {
        pages.emplace_back();
        y = 48;
        text(LEFT, QStringLiteral("Spielbericht – Fortsetzung"), 11, true);
        next(14);
        text(LEFT, m.home + QStringLiteral(" – ") + m.away + QStringLiteral(", ") + m.date, 8);
        next(16);
    }
};

// home rows print volle abr fe holz sp; the away rows mirror them as sp holz fe abr volle
void set_row(Writer& w, const SetLine& s, bool home, bool bold = false)
{
    const QString cells[5] = { QString::number(s.volle), QString::number(s.abr), QString::number(s.fe),
        QString::number(s.holz()), sp_text(s.sp) };
    for (int i = 0; i < 5; ++i) {
        if (home)
            w.number(HOME_COLUMNS[i], cells[i], bold);
        else
            w.number(AWAY_COLUMNS[i], cells[4 - i], bold);
    }
    w.next();
}

void player_rows(Writer& w, const Player& p, double x)
{
    w.text(x, p.pass + QStringLiteral(" / ") + p.club, 7);
    w.next(8);
    w.text(x, p.name, 8, true);
    w.next();
}

void side_part(Writer& w, const Side& side, bool home)
{
    const double x = home ? LEFT : AWAY_COLUMNS[0] - 22;
    for (int set = 0; set < 4; ++set) {
        for (const Player& p : side.players)
            if (p.from_set == set + 1)
                player_rows(w, p, x);
        set_row(w, side.sets[size_t(set)], home);
    }
    if (side.bonus_row) {
        w.text(x, QStringLiteral("Bonus :"));
        w.number(home ? HOME_COLUMNS[3] : AWAY_COLUMNS[1], QString::number(*side.bonus_row));
        w.next();
    }
    const int holz = side.printed_holz.value_or(side.holz);
    SetLine total { side.volle, side.abr, side.fe, holz - side.volle - side.abr, side.sp };
    w.rule(home ? HOME_COLUMNS[0] - 24 : AWAY_COLUMNS[0] - 22, home ? HOME_COLUMNS[4] : AWAY_COLUMNS[4], -8);
    set_row(w, total, home, true);
}

double part_height(const Side& side)
{
    return (5 + int(side.players.size()) + (side.bonus_row ? 1 : 0)) * LEADING + int(side.players.size()) * 8;
}

double block_height(const Duel& d)
{
    return part_height(d.home) + part_height(d.away);
}

void header(Writer& w, const MatchSheet& m)
{
    w.text(LEFT, QStringLiteral("Spielbericht"), 16, true);
    w.text(380, QStringLiteral("Sportkegeln Classic"), 9);
    w.next(14);
    w.text(LEFT, QStringLiteral("Bezirk Oberfranken – Mannschaftsspiel 120 Wurf"), 8);
    w.next(18);
    if (!m.omit.contains(QStringLiteral("klasse"))) {
        w.text(LEFT, QStringLiteral("Klasse: ") + m.category + QStringLiteral(" / ") + m.league, 10, true);
        w.next(14);
    }
    w.text(LEFT, QStringLiteral("Datum: ") + m.date, 9);
    w.text(250,
        QStringLiteral("Saison ") + m.season + QStringLiteral(" / ") + QString::number(m.day)
            + QStringLiteral(". Spieltag"),
        9);
    w.next(12);
    if (!m.start.isEmpty()) {
        w.text(LEFT, QStringLiteral("Spielbeginn: ") + m.start, 9);
        w.text(250, QStringLiteral("Spielende: ") + m.end, 9);
        w.next(12);
    }
    if (!m.venue.isEmpty()) {
        w.text(LEFT, QStringLiteral("Spielort: ") + m.venue, 9);
        w.next(12);
    }
    w.next(4);
    w.text(LEFT, QStringLiteral("Gastgeber: ") + m.home, 10, true);
    w.text(AWAY_COLUMNS[0] - 22, QStringLiteral("Gast: ") + m.away, 10, true);
    w.next(16);
    w.text(LEFT, QStringLiteral("Pass / Spieler"), 7, true);
    const char* home_heads[5] = { "Volle", "Abr.", "Fe.", "Holz", "SP" };
    for (int i = 0; i < 5; ++i)
        w.text(HOME_COLUMNS[i] - 20, QString::fromUtf8(home_heads[i]), 7, true);
    for (int i = 0; i < 5; ++i)
        w.text(AWAY_COLUMNS[i] - 20, QString::fromUtf8(home_heads[4 - i]), 7, true);
    w.text(AWAY_COLUMNS[4] + 12, QStringLiteral("Spieler / Pass"), 7, true);
    w.rule(LEFT, RIGHT, 3);
    w.next(14);
}

// tokens grouped into the cells the report prints them in
void footer(Writer& w, const MatchSheet& m)
{
    const QStringList tokens = footer_tokens(m);
    w.rule(LEFT, RIGHT, -9);
    if (tokens.size() == 20) {
        const int groups[7][2] = { { 0, 3 }, { 3, 6 }, { 6, 8 }, { 8, 12 }, { 12, 14 }, { 14, 17 }, { 17, 20 } };
        const double xs[7] = { LEFT, 100, 170, 250, 330, 410, 490 };
        for (int g = 0; g < 7; ++g)
            w.text(xs[g], tokens.mid(groups[g][0], groups[g][1] - groups[g][0]).join(QLatin1Char(' ')), 9, true);
    } else {
        w.text(LEFT, tokens.join(QLatin1Char(' ')), 9, true);
    }
    w.next(14);
}

void signatures(Writer& w)
{
    w.next(8);
    w.text(LEFT, QStringLiteral("Bemerkungen: keine"), 8);
    w.next(40);
    const double xs[3] = { LEFT, 220, 400 };
    const char* labels[3] = { "Mannschaftsführer Gastgeber", "Mannschaftsführer Gast", "Schiedsrichter" };
    for (int i = 0; i < 3; ++i) {
        w.page().rules.push_back({ xs[i], w.y - 9, xs[i] + 150, w.y - 9 });
        w.text(xs[i], QString::fromUtf8(labels[i]), 7);
    }
    w.next();
}

} // namespace

std::vector<Page> lay_out(const MatchSheet& m)
{
    Writer w;
    if (m.fault == QStringLiteral("no_text")) {
        // a scanned-looking page: lines only, no text at all
        for (int i = 0; i < 40; ++i)
            w.page().rules.push_back({ LEFT, 60.0 + i * 18, RIGHT, 60.0 + i * 18 });
        return w.pages;
    }
    header(w, m);
    for (size_t i = 0; i < m.duels.size(); ++i) {
        if (i > 0) {
            w.text(LEFT, NBSP); // the gap between two starters holds a no-break space
            w.next();
        }
        const double needed = block_height(m.duels[i]) + (i + 1 == m.duels.size() ? FOOTER_HEIGHT : 0);
        if (w.y + needed > BOTTOM)
            w.new_page(m);
        side_part(w, m.duels[i].home, true);
        side_part(w, m.duels[i].away, false);
    }
    w.next(6);
    if (!m.omit.contains(QStringLiteral("footer")))
        footer(w, m);
    signatures(w);

    const int count = int(w.pages.size());
    for (int i = 0; i < count; ++i)
        w.pages[size_t(i)].cells.push_back(
            { LEFT, PAGE_HEIGHT - 24, QStringLiteral("Seite %1 von %2").arg(i + 1).arg(count), 7, false, false });
    return w.pages;
}

} // namespace tarvo::samples
