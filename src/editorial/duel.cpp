/*
 * Turns one starter row into the German sentences about that duel. duel() collects names, pins and
 * set points in a Duel, first in home and away order and then, unless the point is shared, again
 * in winner and loser order. decided() picks the main sentence from this, with plain() as the
 * general wording and special cases that replace it. details() adds sentences about single sets
 * straight from the row. The same row, flags and variant give the same text.
 */
#include "editorial/decimals.h"
#include "editorial/editorial.h"

#include <cstdlib>

namespace tarvo::editorial {

using namespace Qt::StringLiterals;

namespace {

using detail::whole;
using reports::SetRecord;

// Working copy of one duel. The home and away texts are filled for every duel, while the winner
// and loser members stay empty, zero or null when the team point is shared.
struct Duel {
    QString home, away, home_pins, away_pins, sets, sets_raw;
    QString winner, loser, winner_pins, loser_pins, winner_sets, loser_sets;
    long long winner_total = 0, loser_total = 0;
    // Borrowed from the row given to duel(), so it must not outlive that row.
    const std::vector<SetRecord>* winner_set_list = nullptr;
};

int wrap(int value, int modulus)
{
    // The % operator keeps the sign of the dividend, so -1 % 6 is -1; adding the modulus and
    // reducing again gives 5. The callers' switches therefore receive an index from 0 to modulus -
    // 1, even for a negative variant.
    return ((value % modulus) + modulus) % modulus;
}

double set_points_of(const std::vector<SetRecord>& list, size_t first_n)
{
    double sum = 0;
    // The size check lets callers ask for more sets than were recorded; an empty list sums to 0.
    for (size_t i = 0; i < list.size() && i < first_n; ++i)
        sum += list[i].sp;
    return sum;
}

QString plain(const Duel& d, bool home_won, int index)
{
    switch (index) {
    // Only this wording depends on who played at home, since it names the home side first and can
    // use the home-first pins and sets as they are. The other cases use the winner and loser
    // members.
    case 0:
        if (home_won)
            return d.home + u" setzte sich gegen "_s + d.away + u" mit "_s + d.home_pins + u":"_s + d.away_pins
                + u" Holz und "_s + d.sets + u" Sätzen durch."_s;
        return d.home + u" musste sich "_s + d.away + u" mit "_s + d.home_pins + u":"_s + d.away_pins + u" Holz und "_s
            + d.sets + u" Sätzen geschlagen geben."_s;
    case 1:
        return d.winner + u" holte gegen "_s + d.loser + u" bei "_s + d.winner_pins + u":"_s + d.loser_pins
            + u" Holz mit "_s + d.winner_sets + u" Sätzen den Mannschaftspunkt."_s;
    case 2:
        return d.loser + u" zog gegen "_s + d.winner + u" mit "_s + d.loser_pins + u":"_s + d.winner_pins
            + u" Holz und "_s + d.loser_sets + u" Sätzen den Kürzeren."_s;
    case 3:
        return d.winner + u" behielt gegen "_s + d.loser + u" mit "_s + d.winner_pins + u":"_s + d.loser_pins
            + u" Holz und "_s + d.winner_sets + u" Sätzen die Oberhand."_s;
    case 4:
        return d.loser + u" brachte "_s + d.loser_pins + u" Holz auf die Anzeige, musste den Mannschaftspunkt aber "_s
            + d.winner + u" überlassen ("_s + d.winner_pins + u" Holz, "_s + d.winner_sets + u" Sätze)."_s;
    default:
        return u"Mit "_s + d.winner_pins + u" Holz und "_s + d.winner_sets + u" Sätzen sicherte sich "_s + d.winner
            + u" den Punkt gegen "_s + d.loser + u" ("_s + d.loser_pins + u")."_s;
    }
}

QString early_decision(const Duel& d, double first_three, int index)
{
    switch (index) {
    case 0:
        // Reached only with more than 2 points from three sets. Exactly 3 means that no set was
        // shared or lost; 2.5 must take the other sentence, because "nichts liegen" would be
        // untrue.
        if (first_three == 3)
            return d.winner + u" ließ gegen "_s + d.loser
                + u" bereits in den ersten drei Sätzen nichts liegen und gewann mit "_s + d.winner_pins + u":"_s
                + d.loser_pins + u" Holz."_s;
        return d.winner + u" sicherte den Punkt gegen "_s + d.loser + u" schon nach drei Sätzen ("_s + d.winner_pins
            + u":"_s + d.loser_pins + u" Holz)."_s;
    case 1:
        return d.winner + u" hatte den Mannschaftspunkt gegen "_s + d.loser
            + u" schon nach drei Bahnen sicher und beendete die Partie mit "_s + d.winner_pins + u":"_s + d.loser_pins
            + u" Holz."_s;
    case 2:
        return u"Bereits vor dem letzten Durchgang stand "_s + d.winner + u" gegen "_s + d.loser
            + u" als Sieger fest ("_s + d.winner_pins + u":"_s + d.loser_pins + u" Holz, "_s + d.winner_sets
            + u" Sätze)."_s;
    default:
        return u"Für "_s + d.loser + u" war der Punkt gegen "_s + d.winner
            + u" nach drei Bahnen verloren; am Ende standen "_s + d.loser_pins + u":"_s + d.winner_pins + u" Holz."_s;
    }
}

// The sentence of a decided duel before the detail sentences.
QString decided(const StarterRow& row, const Duel& d, bool home_won, int variant)
{
    // The fallback wording, kept when no set lists exist or none of the special cases below fits.
    QString text = plain(d, home_won, wrap(variant, 6));
    if (!row.home_sets.empty()) {
        const std::vector<SetRecord>& won = *d.winner_set_list;
        const double first_three = set_points_of(won, 3);
        // Must be tested before the 2:2 case: a winner without points from the first two sets can
        // only have reached 2:2, so the narrower comeback story would otherwise be lost whenever
        // the pins are close.
        if (set_points_of(won, 2) == 0) {
            text = d.winner
                + u" lag nach zwei Sätzen mit 0:2 zurück, gewann aber beide verbleibenden Bahnen und holte mit "_s
                + d.winner_pins + u":"_s + d.loser_pins + u" Holz noch den Mannschaftspunkt gegen "_s + d.loser
                + u"."_s;
        } else if (first_three > 2) {
            // This set has four wordings where plain() has six, so variant 5 gives index 5 there
            // and 1 here.
            text = early_decision(d, first_three, wrap(variant, 4));
        } else if (d.winner_sets == u"2:2"_s && std::llabs(d.winner_total - d.loser_total) <= 5) {
            // At 2:2 the pins decide the point, so the winner's total is the higher one and the
            // difference prints without a minus sign.
            text = u"Bei jeweils zwei gewonnenen Sätzen trennten "_s + d.winner + u" und "_s + d.loser
                + u" am Ende nur "_s + whole(d.winner_total - d.loser_total) + u" Holz. Mit "_s + d.winner_pins + u":"_s
                + d.loser_pins + u" ging der Mannschaftspunkt an "_s + d.winner + u"."_s;
        }
    }
    if (d.winner_total < d.loser_total)
        text += u" Trotz weniger Gesamtholz setzte sich "_s + d.winner + u" über die Satzpunkte durch."_s;
    // A name with " + " marks a substitution. The assignment discards everything built so far,
    // including the remark on fewer pins, which is why that remark is added again below in other
    // words. This block has to stay last.
    if (d.home.contains(u" + "_s) || d.away.contains(u" + "_s)) {
        text = u"Bei "_s + d.home + u" ("_s + d.home_pins + u") gegen "_s + d.away + u" ("_s + d.away_pins
            + u") ging der Mannschaftspunkt mit "_s + d.winner_sets + u" Sätzen an "_s + d.winner + u"."_s;
        if (d.winner_total < d.loser_total)
            text += u" Hier entschied die höhere Zahl gewonnener Sätze trotz weniger Gesamtholz."_s;
    }
    return text;
}

// Each sentence starts with a space because the result is appended directly to the main sentence.
// Without set lists the result is empty.
QString details(const StarterRow& row, bool exhaustive)
{
    QString text;
    const auto& hs = row.home_sets;
    const auto& as = row.away_sets;
    const double open_home = set_points_of(hs, 3);
    // With 1 to 2 points after three sets either side can still reach at least 2:2. At 2.5:0.5 the
    // trailing side could only get to 1.5, so the point is no longer open.
    if (open_home >= 1 && open_home <= 2) {
        text += u" Vor den letzten 30 Wurf war der Mannschaftspunkt bei "_s + num(open_home) + u":"_s
            + num(3 - open_home) + u" Sätzen noch offen."_s;
        // A bonus in either fourth set drops only the comparison inside this block; the sentence
        // about the open point stays.
        if (hs.size() >= 4 && as.size() >= 4 && hs[3].bonus == 0 && as[3].bonus == 0) {
            const long long d = qint64(hs[3].volle) - as[3].volle;
            const QString abr = whole(hs[3].abr) + u":"_s + whole(as[3].abr);
            // A gap of 1 to 5 pins is named, a gap of 0 gets its own wording, and a larger one
            // adds nothing.
            if (d != 0 && std::llabs(d) <= 5)
                text += u" Im vierten Satz lagen nach den Vollen nur "_s + whole(std::llabs(d))
                    + u" Holz zwischen beiden; im abschließenden Abräumen folgten "_s + abr + u" Holz."_s;
            else if (d == 0)
                text += u" Im vierten Satz waren beide nach den Vollen gleichauf; das abschließende Abräumen endete "_s
                    + abr + u"."_s;
        }
    }
    for (size_t j = 0; j < 4 && j < hs.size() && j < as.size(); ++j) {
        const SetRecord& h = hs[j];
        const SetRecord& a = as[j];
        // Without exhaustive only close sets are listed: 140:137 is printed, 140:136 is skipped.
        if (!exhaustive && std::llabs(qint64(h.holz) - a.holz) > 3)
            continue;
        text += u" Satz "_s + whole(static_cast<long long>(j) + 1) + u": "_s + whole(h.holz) + u":"_s + whole(a.holz)
            + u" Holz"_s;
        if (exhaustive)
            text += u" (Volle "_s + whole(h.volle) + u":"_s + whole(a.volle) + u", Abräumen "_s + whole(h.abr) + u":"_s
                + whole(a.abr) + u", Fehler "_s + whole(h.fe) + u":"_s + whole(a.fe) + u")"_s;
        text += u"."_s;
    }
    return text;
}

} // namespace

QString duel(const StarterRow& row, bool detailed, bool exhaustive, int variant)
{
    Duel d;
    d.home = name(row, Side::home);
    d.away = name(row, Side::away);
    d.home_pins = whole(row.home_total);
    d.away_pins = whole(row.away_total);
    d.sets = ratio(row.sp);
    // The sentence for a shared point quotes this unconverted text; generate() rewrites it with
    // ratio() at the end.
    d.sets_raw = row.sp;
    const DuelPoints p = points(row);

    QString text;
    if (p.home == p.away) {
        text = d.home + u" und "_s + d.away + u" teilten bei "_s + d.home_pins + u":"_s + d.away_pins + u" Holz und "_s
            + d.sets_raw + u" Sätzen den Mannschaftspunkt."_s;
    } else {
        const bool home_won = p.home > p.away;
        const auto [h, a] = detail::two_decimals(row.sp, u"Satzpunkte oder Holz ungültig."_s);
        d.winner = home_won ? d.home : d.away;
        d.loser = home_won ? d.away : d.home;
        d.winner_total = home_won ? row.home_total : row.away_total;
        d.loser_total = home_won ? row.away_total : row.home_total;
        d.winner_pins = whole(d.winner_total);
        d.loser_pins = whole(d.loser_total);
        // The winner's points come first whichever side won: an away win at 1:3 gives "3:1" here
        // and "1:3" for the loser. decided() compares this text with "2:2", so it has to be built
        // with num() and not copied from row.sp.
        d.winner_sets = home_won ? num(h) + u":"_s + num(a) : num(a) + u":"_s + num(h);
        d.loser_sets = home_won ? num(a) + u":"_s + num(h) : num(h) + u":"_s + num(a);
        d.winner_set_list = home_won ? &row.home_sets : &row.away_sets;
        text = decided(row, d, home_won, variant);
    }
    if (detailed)
        text += details(row, exhaustive);
    return text;
}

} // namespace tarvo::editorial
