/*
 * Assembles the whole report from the match record. generate() checks the record, derives the
 * verdict and the shared sentences, then walks through the groups in playing order, adding one
 * paragraph for each and carrying the score so far in a Running. The helpers only phrase what they
 * are given, so the order in which generate() updates that score decides what they say. The short
 * level leaves before the group loop and is put together by klein(). Raw points texts are brought
 * into short form in a last pass over the finished text.
 */
#include "editorial/decimals.h"
#include "editorial/editorial.h"

#include "core/errors.h"

#include <cstdlib>

namespace tarvo::editorial {

using namespace Qt::StringLiterals;

namespace {

using detail::whole;

// One bonus on either side of any row is enough. It suppresses the sentence on the best result and
// adds the closing remark about bonus pins.
bool any_bonus(const MatchRecord& record)
{
    for (const StarterRow& row : record.rows)
        if (row.home_stats.bonus != 0 || row.away_stats.bonus != 0)
            return true;
    return false;
}

QString introduction(const MatchRecord& r, double home_mp, double away_mp, const QString& verdict)
{
    const QString mp = ratio(r.mp);
    if (home_mp == away_mp)
        return r.home + u" und "_s + r.away + u" teilten sich bei "_s + mp + u" die Punkte ("_s + r.result
            + u" Holz)."_s;
    // The verdict is either empty or ends in a space, so "gegen" follows it without a space of its
    // own.
    if (home_mp > away_mp)
        return r.home + u" setzte sich zu Hause "_s + verdict + u"gegen "_s + r.away + u" durch. Am Ende stand ein "_s
            + mp + u" bei "_s + r.result + u" Holz."_s;
    return r.home + u" unterlag zu Hause "_s + verdict + u"gegen "_s + r.away + u". Die Partie endete mit "_s + mp
        + u" und "_s + r.result + u" Holz."_s;
}

// The sentence on the highest single result of starters without a substitution, or empty text.
QString best_sentence(const MatchRecord& record)
{
    if (any_bonus(record))
        return {};
    int top = 0;
    QStringList leaders;
    for (const StarterRow& row : record.rows)
        for (const Side side : { Side::home, Side::away }) {
            const QString who = name(row, side);
            // A combined result of two players is no single result and must not win the
            // comparison.
            if (who.contains(u" + "_s))
                continue;
            const int pins = detail::total(row, side);
            // The isEmpty() test accepts the first starter even with 0 pins. A higher result
            // restarts the list and an equal one joins it: 560, 575, 575 leaves two leaders, in
            // row order with home before away.
            if (leaders.isEmpty() || pins > top) {
                top = pins;
                leaders = { who };
            } else if (pins == top) {
                leaders.append(who);
            }
        }
    if (leaders.isEmpty())
        return {};
    if (leaders.size() == 1)
        return u"Das höchste Einzelergebnis erzielte "_s + leaders.first() + u" mit "_s + whole(top) + u" Holz."_s;
    return u"Das höchste Einzelergebnis teilten sich "_s + leaders.join(u" und "_s) + u" mit jeweils "_s + whole(top)
        + u" Holz."_s;
}

QString klein(const MatchRecord& record, const QString& intro, const QStringList& highs, const QString& story,
    const QString& best)
{
    // Only the first source that has something is used: all highlights, else the story, else the
    // best result.
    QStringList items = !highs.isEmpty() ? highs
        : !story.isEmpty()               ? QStringList { story }
        : !best.isEmpty()                ? QStringList { best }
                                         : QStringList {};
    QString text = intro;
    if (!items.isEmpty()) {
        // Final full stops are removed so that the joined items end in a single one: "A." and "B."
        // become "A; B."
        for (QString& item : items)
            while (item.endsWith(u'.'))
                item.chop(1);
        text += u" "_s + items.join(u"; "_s) + u"."_s;
    }
    // The check is needed because QString::replace with an empty search text would insert the
    // replacement between all characters.
    if (!record.mp.isEmpty())
        text.replace(record.mp, ratio(record.mp));
    return text;
}

// Seen from the home side, with the sign put into words: -12 becomes "12 Holz Rückstand".
QString balance(long long delta)
{
    if (delta == 0)
        return u"Holzgleichstand"_s;
    return whole(std::llabs(delta)) + u" Holz "_s + (delta > 0 ? u"Vorsprung"_s : u"Rückstand"_s);
}

// Sums over the duels described so far; delta() is positive while the hosts lead on pins.
struct Running {
    long long home_pins = 0, away_pins = 0;
    double home_points = 0, away_points = 0;
    int duels = 0;
    long long delta() const { return home_pins - away_pins; }
};

// run must still hold the score before this group, because the "Auch" wording speaks about earlier
// groups. gh and ga are the team points won within the group alone.
QString group_summary(const Group& group, int g, double gh, double ga, const Running& run)
{
    const size_t size = group.positions.size();
    if (gh == 0 && ga == double(size)) {
        if (size == 3)
            return u"In der "_s + group.label + u" gingen alle Mannschaftspunkte an die Gäste."_s;
        // True when the guests have won every earlier duel. The test on g is needed because before
        // the first group 0 == 0 would hold as well.
        if (g > 0 && run.away_points == run.duels)
            return u"Auch in der "_s + group.label + u" ließ die Gastmannschaft keinen Punkt liegen."_s;
        // The fixed "zwei" fits because groups of three have returned above and generate() asks
        // for no summary of a single duel.
        return u"Die Gäste entschieden die "_s + group.label + u" mit zwei Punktgewinnen für sich."_s;
    }
    if (ga == 0 && gh == double(size)) {
        if (size == 3)
            return u"Die "_s + group.label + u" brachte alle Mannschaftspunkte für die Gastgeber."_s;
        return u"Beide Mannschaftspunkte der "_s + group.label + u" blieben bei den Gastgebern."_s;
    }
    return u"Die "_s + group.label + u" endete mit "_s + num(gh) + u":"_s + num(ga) + u" Mannschaftspunkten."_s;
}

// Works on the wordings that duel() produces, so changing a sentence there can change which branch
// applies here. "sicherte den Punkt gegen" is rewritten in place, while a sentence that names the
// loser first may match neither phrase and gets the extra sentence.
QString honour_point(QString text, const StarterRow& row)
{
    text.replace(u"den Punkt gegen"_s, u"den Ehrenpunkt gegen"_s);
    text.replace(u"den Mannschaftspunkt."_s, u"den Ehrenpunkt."_s);
    if (!text.contains(u"Ehrenpunkt"_s))
        text += u" Damit holte "_s + name(row, Side::home) + u" den einzigen Mannschaftspunkt für die Gastgeber."_s;
    return text;
}

QString standings(int g, const Running& run, long long previous, const QString& home_team)
{
    const long long delta = run.delta();
    const QString points = num(run.home_points) + u":"_s + num(run.away_points);
    if (g % 2 == 0)
        return u"Nach diesem Auftakt lag "_s + home_team + u" bei "_s + points + u" Mannschaftspunkten und "_s
            + balance(delta) + u"."_s;
    QString text = u"Der Zwischenstand lautete nun "_s + points + u"; "_s;
    // Applies when an existing deficit grew: from -10 to -25 it reports 25 pins. Any other change
    // is described by balance().
    if (delta < previous && previous < 0)
        return text + u"der Rückstand der Gastgeber wuchs auf "_s + whole(std::llabs(delta)) + u" Holz."_s;
    return text + u"für "_s + home_team + u" standen "_s + balance(delta) + u" zu Buche."_s;
}

} // namespace

QString generate(const MatchRecord& record, const QString& level, const GenerateOptions& options)
{
    if (!LEVELS.contains(level))
        throw InputError(u"Unbekannte Berichtslänge."_s);
    // Returns before the record is checked, so this level gives an empty text even for an invalid
    // record.
    if (level == u"OHNE"_s)
        return {};
    // Must come before the parsing and the loop, which rely on a plausible record.
    check_details(record);

    const auto [home_pins, away_pins] = detail::two_wholes(record.result, detail::unreadable_result());
    const auto [home_mp, away_mp] = detail::two_decimals(record.mp, detail::unreadable_result());
    const int n = int(record.rows.size());
    const double mp_gap = std::abs(home_mp - away_mp);
    const long long pin_gap = std::llabs(home_pins - away_pins);
    // The limits grow with the team size: six duels need a gap of 4 points and 120 pins, four
    // duels 2 points and 80 pins.
    const bool clear = mp_gap >= n - 2 && pin_gap >= 20LL * n;
    // Both limits have to hold: 5:3 with 25 pins apart is "knapp", while 6:2 with the same pins
    // gets no adverb.
    const bool close = pin_gap <= 30 && mp_gap <= 2;
    const QString verdict = clear ? u"deutlich "_s : close ? u"knapp "_s : QString();

    const std::vector<Group> groups = grouping(n, options.duration, options.lanes);
    const QString story = match_story(record, groups);
    const QString intro = introduction(record, home_mp, away_mp, verdict);
    const QStringList highs = highlights(record, options.personal_bests);
    const QString best = best_sentence(record);

    if (level == u"Klein"_s)
        return klein(record, intro, highs, story, best);

    const bool detailed = level == u"Groß"_s || level == u"Riesig"_s;
    const bool exhaustive = level == u"Riesig"_s;
    const int matchday = record.day.trimmed().toInt(); // 1 to 18 once the check has passed
    QStringList paragraphs { intro };
    Running run;
    for (size_t g = 0; g < groups.size(); ++g) {
        const Group& group = groups[g];
        // Taken before the group's duels are added, so standings() and the closing sentence can
        // see how the group changed the pin balance.
        const long long previous = run.delta();
        QStringList sentences;
        if (group.positions.size() > 1) {
            double gh = 0, ga = 0;
            for (const int p : group.positions) {
                const DuelPoints dp = points(record.rows[size_t(p)]);
                gh += dp.home;
                ga += dp.away;
            }
            // Has to run before the loop below adds this group to run.
            sentences.append(group_summary(group, int(g), gh, ga, run));
        }
        for (const int p : group.positions) {
            const StarterRow& row = record.rows[size_t(p)];
            const DuelPoints dp = points(row);
            // Adding the row index gives neighbouring duels different wordings, and the matchday
            // shifts the choice from week to week. Row 0 on day 3 uses variant 3, row 1 variant 4,
            // and a repeated run yields the same text.
            QString text = duel(row, detailed, exhaustive, p + matchday);
            // The record gives the hosts a single point and this duel brought it.
            if (dp.home == 1 && home_mp == 1)
                text = honour_point(text, row);
            sentences.append(text);
            run.home_pins += row.home_total;
            run.away_pins += row.away_total;
            run.home_points += dp.home;
            run.away_points += dp.away;
            ++run.duels;
        }
        const bool last = group.positions.back() == n - 1;
        if (!last) {
            sentences.append(standings(int(g), run, previous, record.home));
        } else {
            const long long final_delta = run.delta();
            // Covers hosts who were behind, gained pins in the last group and still lost: from -40
            // to -15 gives "25 Holz". This sentence takes the place of the match story.
            if (previous < 0 && final_delta > previous && home_mp < away_mp)
                sentences.append(u"Die Gastgeber machten zum Abschluss zwar noch "_s + whole(final_delta - previous)
                    + u" Holz gut, an der Niederlage änderte das aber nichts mehr."_s);
            else if (!story.isEmpty())
                sentences.append(story);
        }
        paragraphs.append(sentences.join(u' '));
    }

    QStringList closing = highs;
    if (!best.isEmpty())
        closing.append(best);
    if (any_bonus(record))
        closing.append(u"Die ausgewiesenen Holzwerte enthalten die im Spielbericht vermerkten Bonuskegel."_s);
    if (!closing.isEmpty())
        paragraphs.append(closing.join(u' '));

    QString text = paragraphs.join(u"\n\n"_s);
    // Some sentences quote the points as recorded, for example duel() for a shared point, so each
    // raw text is replaced by its short form here, "2,0:2,0" by "2:2".
    QStringList raw { record.mp };
    for (const StarterRow& row : record.rows)
        raw.append(row.sp);
    for (const QString& r : raw)
        if (!r.isEmpty())
            text.replace(r, ratio(r));
    return text;
}

} // namespace tarvo::editorial
