#include "match_sheet.h"

#include "core/errors.h"

#include <QRegularExpression>

namespace tarvo::samples {

namespace {

[[noreturn]] void fail(const QString& what, const QString& problem)
{
    throw InputError(QStringLiteral("Spielbeschreibung „%1“: %2").arg(what, problem));
}

QString text_of(const Json& object, const char* key, const QString& what, bool required = true)
{
    if (!object.contains(key) || object[key].is_null()) {
        if (required)
            fail(what, QStringLiteral("„%1“ fehlt.").arg(QString::fromUtf8(key)));
        return {};
    }
    if (!object[key].is_string())
        fail(what, QStringLiteral("„%1“ ist kein Text.").arg(QString::fromUtf8(key)));
    return qstr(object[key]);
}

Side read_side(const Json& side, const QString& team, const QString& what)
{
    Side s;
    if (!side.is_object() || !side.contains("players") || !side["players"].is_array() || side["players"].empty())
        fail(what, QStringLiteral("jede Seite braucht mindestens einen Spieler."));
    static const QRegularExpression pass(QStringLiteral("^[0-9]{6}$"));
    for (const Json& p : side["players"]) {
        Player player;
        player.pass = text_of(p, "pass", what);
        player.name = text_of(p, "name", what);
        player.club = p.contains("club") ? text_of(p, "club", what) : team;
        player.from_set = p.value("from_set", 1);
        if (!pass.match(player.pass).hasMatch())
            fail(what, QStringLiteral("Passnummer „%1“ hat nicht sechs Ziffern.").arg(player.pass));
        if (!player.name.contains(QStringLiteral(", ")))
            fail(what, QStringLiteral("Name „%1“ hat nicht die Form „Nachname, Vornamen“.").arg(player.name));
        if (player.from_set < 1 || player.from_set > 4)
            fail(what, QStringLiteral("„from_set“ muss zwischen 1 und 4 liegen."));
        s.players.push_back(player);
    }
    if (!side.contains("sets") || !side["sets"].is_array() || side["sets"].size() != 4)
        fail(what, QStringLiteral("jede Seite braucht genau vier Sätze."));
    for (size_t i = 0; i < 4; ++i) {
        const Json& set = side["sets"][i];
        if (!set.is_array() || set.size() < 3 || set.size() > 4)
            fail(what, QStringLiteral("ein Satz ist [Volle, Abräumen, Fehler] oder mit Bonusanteil."));
        s.sets[i].volle = set[0].get<int>();
        s.sets[i].abr = set[1].get<int>();
        s.sets[i].fe = set[2].get<int>();
        s.sets[i].bonus = set.size() == 4 ? set[3].get<int>() : 0;
    }
    int bonus_parts = 0;
    for (const SetLine& set : s.sets) {
        s.volle += set.volle;
        s.abr += set.abr;
        s.fe += set.fe;
        s.holz += set.holz();
        bonus_parts += set.bonus;
    }
    if (side.contains("bonus"))
        s.bonus_row = side["bonus"].get<int>();
    if (side.contains("printed_holz"))
        s.printed_holz = side["printed_holz"].get<int>();
    if (bonus_parts != s.bonus_row.value_or(0))
        fail(what, QStringLiteral("die Bonusanteile der Sätze ergeben nicht den Bonus."));
    return s;
}

// the side with more pins takes the set; a tie gives half a point each
void score_sets(Side& home, Side& away)
{
    for (size_t i = 0; i < 4; ++i) {
        const int h = home.sets[i].holz(), a = away.sets[i].holz();
        home.sets[i].sp = h > a ? 1.0 : h == a ? 0.5 : 0.0;
        away.sets[i].sp = 1.0 - home.sets[i].sp;
        home.sp += home.sets[i].sp;
        away.sp += away.sets[i].sp;
    }
}

// more set points win the duel, then more pins; a full tie gives half a point each
void score_duel(Duel& duel)
{
    const Side &h = duel.home, &a = duel.away;
    if (h.sp != a.sp)
        duel.home_mp = h.sp > a.sp ? 1 : 0;
    else if (h.holz != a.holz)
        duel.home_mp = h.holz > a.holz ? 1 : 0;
    else
        duel.home_mp = 0.5;
    duel.away_mp = 1 - duel.home_mp;
}

QString point_text(double value)
{
    QString t = QString::number(value, 'f', 1);
    if (t.endsWith(QStringLiteral(".0")))
        t.chop(2);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString sp_text(double value)
{
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

MatchSheet read_sheet(const Json& d, const QString& what)
{
    if (!d.is_object())
        fail(what, QStringLiteral("erwartet ein JSON-Objekt."));
    MatchSheet m;
    m.file = text_of(d, "file", what);
    m.fault = text_of(d, "fault", what, false);
    if (m.fault == QStringLiteral("not_pdf"))
        return m;
    m.category = text_of(d, "category", what);
    m.league = text_of(d, "league", what);
    m.date = text_of(d, "date", what);
    m.season = text_of(d, "season", what);
    m.day = d.value("day", 0);
    m.start = text_of(d, "start", what, false);
    m.end = text_of(d, "end", what, false);
    m.venue = text_of(d, "venue", what, false);
    m.home = text_of(d, "home", what);
    m.away = text_of(d, "away", what);
    if (d.contains("omit"))
        for (const Json& o : d["omit"])
            m.omit.append(qstr(o));
    if (d.contains("footer")) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        m.footer_tokens = text_of(d, "footer", what).split(blanks, Qt::SkipEmptyParts);
    }
    if (!d.contains("starters") || !d["starters"].is_array())
        fail(what, QStringLiteral("„starters“ fehlt."));
    for (const Json& s : d["starters"]) {
        Duel duel;
        duel.home = read_side(s.value("home", Json()), m.home, what);
        duel.away = read_side(s.value("away", Json()), m.away, what);
        score_sets(duel.home, duel.away);
        score_duel(duel);
        m.home_pins += duel.home.holz;
        m.away_pins += duel.away.holz;
        m.home_mp += duel.home_mp;
        m.away_mp += duel.away_mp;
        m.home_sp += duel.home.sp;
        m.away_sp += duel.away.sp;
        m.duels.push_back(duel);
    }
    if (m.home_pins != m.away_pins) {
        (m.home_pins > m.away_pins ? m.home_mp : m.away_mp) += 2;
    } else {
        m.home_mp += 1;
        m.away_mp += 1;
    }
    return m;
}

QStringList footer_tokens(const MatchSheet& m)
{
    if (m.footer_tokens)
        return *m.footer_tokens;
    // table points: 2 for the winner, 1 each on a draw
    const int home_tp = m.home_mp > m.away_mp ? 2 : m.home_mp == m.away_mp ? 1 : 0;
    return { QStringLiteral("TP"), QStringLiteral(":"), QString::number(home_tp), QStringLiteral("SP"),
        QStringLiteral(":"), sp_text(m.home_sp), QStringLiteral("Holz"), QString::number(m.home_pins),
        QStringLiteral("MP"), point_text(m.home_mp), point_text(m.away_mp), QStringLiteral("MP"),
        QString::number(m.away_pins), QStringLiteral("Holz"), sp_text(m.away_sp), QStringLiteral(":"),
        QStringLiteral("SP"), QString::number(2 - home_tp), QStringLiteral(":"), QStringLiteral("TP") };
}

} // namespace tarvo::samples
