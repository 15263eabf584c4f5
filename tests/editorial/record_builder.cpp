#include "record_builder.h"

namespace tarvo::editorial::test {

using reports::SetRecord;
using reports::StarterRow;

QString comma(double value)
{
    return QString::number(value).replace(QLatin1Char('.'), QLatin1Char(','));
}

DuelSpec even_duel(const QString& home, const QString& away, int home_set, int away_set)
{
    DuelSpec d;
    d.home = home;
    d.away = away;
    d.home_holz.fill(home_set);
    d.away_holz.fill(away_set);
    return d;
}

namespace {

std::vector<SetRecord> sets(const std::array<int, 4>& holz, const std::array<int, 4>& other,
    const std::array<int, 4>& fe, const std::array<int, 4>& bonus)
{
    std::vector<SetRecord> list;
    for (size_t i = 0; i < 4; ++i) {
        SetRecord s;
        s.holz = holz[i];
        s.bonus = bonus[i];
        s.abr = (holz[i] - bonus[i]) / 3;
        s.volle = holz[i] - bonus[i] - s.abr;
        s.fe = fe[i];
        s.sp = holz[i] > other[i] ? 1 : holz[i] < other[i] ? 0 : 0.5;
        list.push_back(s);
    }
    return list;
}

reports::SideStats stats(const std::vector<SetRecord>& list)
{
    reports::SideStats st;
    for (const SetRecord& s : list) {
        st.volle += s.volle;
        st.abr += s.abr;
        st.fe += s.fe;
        st.bonus += s.bonus;
    }
    return st;
}

QString field(const QString& name, int total, int bonus)
{
    return name + QLatin1Char(' ') + QString::number(total) + (bonus ? QStringLiteral(" (B)") : QString());
}

} // namespace

reports::MatchRecord make_record(
    const std::vector<DuelSpec>& duels, const QString& day, const QString& home, const QString& away)
{
    reports::MatchRecord r;
    const bool six = duels.size() == 6;
    r.form = six ? QStringLiteral("Männer – 6er") : QStringLiteral("Männer – 4er");
    r.league = six ? QStringLiteral("Bayernliga Nord Männer") : QStringLiteral("Bezirksliga A Männer");
    r.home = home;
    r.away = away;
    r.date = QStringLiteral("14.12.2024");
    r.day = day;
    int home_pins = 0, away_pins = 0;
    double home_mp = 0, away_mp = 0;
    for (const DuelSpec& d : duels) {
        StarterRow row;
        row.home_sets = sets(d.home_holz, d.away_holz, d.home_fe, d.home_bonus);
        row.away_sets = sets(d.away_holz, d.home_holz, d.away_fe, d.away_bonus);
        row.home_stats = stats(row.home_sets);
        row.away_stats = stats(row.away_sets);
        double hs = 0, as = 0;
        for (size_t i = 0; i < 4; ++i) {
            row.home_total += d.home_holz[i];
            row.away_total += d.away_holz[i];
            hs += row.home_sets[i].sp;
            as += row.away_sets[i].sp;
        }
        row.home_parts = row.home_total;
        row.away_parts = row.away_total;
        row.home = field(d.home, row.home_total, row.home_stats.bonus);
        row.away = field(d.away, row.away_total, row.away_stats.bonus);
        row.sp = d.sp.isEmpty() ? comma(hs) + QLatin1Char(':') + comma(as) : d.sp;
        const double delta = hs != as ? hs - as : row.home_total - row.away_total;
        home_mp += delta > 0 ? 1 : delta < 0 ? 0 : 0.5;
        away_mp += delta < 0 ? 1 : delta > 0 ? 0 : 0.5;
        home_pins += row.home_total;
        away_pins += row.away_total;
        r.rows.push_back(row);
    }
    if (home_pins == away_pins) {
        home_mp += 1;
        away_mp += 1;
    } else {
        (home_pins > away_pins ? home_mp : away_mp) += 2;
    }
    r.result = QString::number(home_pins) + QLatin1Char(':') + QString::number(away_pins);
    r.mp = comma(home_mp) + QLatin1Char(':') + comma(away_mp);
    return r;
}

} // namespace tarvo::editorial::test
