#include "record_builder.h"

#include <QStringList>

namespace tarvo::test {

using reports::MatchRecord;
using reports::SetRecord;
using reports::SideStats;
using reports::StarterRow;

namespace {

// Four sets whose pins, clearings and errors vary with the seed; bonus is holz - volle - abr.
std::vector<SetRecord> sets_for(int seed, int bonus_set)
{
    std::vector<SetRecord> sets;
    for (int j = 0; j < 4; ++j) {
        SetRecord s;
        s.volle = 85 + (seed * 7 + j * 5) % 20;
        s.abr = 35 + (seed * 3 + j * 11) % 25;
        s.fe = (seed + j) % 4;
        s.bonus = j == bonus_set ? 3 : 0;
        s.holz = s.volle + s.abr + s.bonus;
        sets.push_back(s);
    }
    return sets;
}

SideStats stats_of(const std::vector<SetRecord>& sets)
{
    SideStats st;
    for (const SetRecord& s : sets) {
        st.volle += s.volle;
        st.abr += s.abr;
        st.fe += s.fe;
        st.bonus += s.bonus;
    }
    return st;
}

int total_of(const std::vector<SetRecord>& sets)
{
    int t = 0;
    for (const SetRecord& s : sets)
        t += s.holz;
    return t;
}

QString point_text(double v)
{
    QString t = QString::number(v);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString starter_text(const QString& names, int total, bool bonus)
{
    return names + QLatin1Char(' ') + QString::number(total) + (bonus ? QStringLiteral(" (B)") : QString());
}

// The names part of a starter text (everything before the final pins group).
QString names_of(const QString& text)
{
    qsizetype end = text.endsWith(QStringLiteral(" (B)")) ? text.size() - 4 : text.size();
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), end - 1);
    return text.left(blank);
}

} // namespace

void resync(StarterRow& row)
{
    row.home_stats = stats_of(row.home_sets);
    row.away_stats = stats_of(row.away_sets);
    row.home_total = total_of(row.home_sets);
    row.away_total = total_of(row.away_sets);
    row.home = starter_text(names_of(row.home), row.home_total, row.home_stats.bonus != 0);
    row.away = starter_text(names_of(row.away), row.away_total, row.away_stats.bonus != 0);
    double hsp = 0, asp = 0;
    for (const SetRecord& s : row.home_sets)
        hsp += s.sp;
    for (const SetRecord& s : row.away_sets)
        asp += s.sp;
    row.sp = point_text(hsp) + QLatin1Char(':') + point_text(asp);
}

MatchRecord sample_match(int rows, const QString& report)
{
    const QStringList home_names
        = { QStringLiteral("J. Müller"), QStringLiteral("B. Weiß"), QStringLiteral("K.-H. Schäfer"),
              QStringLiteral("Ö. Yılmaz"), QStringLiteral("F. Groß"), QStringLiteral("M. Bäumler") };
    const QStringList away_names
        = { QStringLiteral("S. Köhler"), QStringLiteral("T. Fürst + L. Vogt"), QStringLiteral("A. Strauß"),
              QStringLiteral("D. Hübner"), QStringLiteral("P. Jäger-Östreicher"), QStringLiteral("R. Löw") };
    MatchRecord r;
    r.source = QStringLiteral("sample.pdf");
    r.form = rows == 6 ? QStringLiteral("Männer – 6er") : QStringLiteral("Frauen – 4er");
    r.league = rows == 6 ? QStringLiteral("Bezirksoberliga Männer") : QStringLiteral("Kreisliga Frauen Süd");
    r.home = QStringLiteral("SKC Blau-Weiß Arlenau");
    r.away = QStringLiteral("KV Greif Arlenau 2");
    r.date = QStringLiteral("14.03.2026");
    r.day = QStringLiteral("17");
    r.report = report;
    double mp_home = 0, mp_away = 0;
    int home_sum = 0, away_sum = 0;
    for (int i = 0; i < rows; ++i) {
        StarterRow row;
        row.home_sets = sets_for(i, i % 3 == 0 ? 1 : -1);
        row.away_sets = sets_for(i + 11, i % 2 == 0 ? 2 : -1);
        double hsp = 0, asp = 0;
        for (int j = 0; j < 4; ++j) {
            SetRecord& h = row.home_sets[size_t(j)];
            SetRecord& a = row.away_sets[size_t(j)];
            h.sp = h.holz > a.holz ? 1 : h.holz == a.holz ? 0.5 : 0;
            a.sp = 1 - h.sp;
            hsp += h.sp;
            asp += a.sp;
        }
        row.home_stats = stats_of(row.home_sets);
        row.away_stats = stats_of(row.away_sets);
        row.home_total = total_of(row.home_sets);
        row.away_total = total_of(row.away_sets);
        const bool home_bonus = row.home_stats.bonus > 0;
        const bool away_bonus = row.away_stats.bonus > 0;
        row.home = home_names[i] + QLatin1Char(' ') + QString::number(row.home_total)
            + (home_bonus ? QStringLiteral(" (B)") : QString());
        row.away = away_names[i] + QLatin1Char(' ') + QString::number(row.away_total)
            + (away_bonus ? QStringLiteral(" (B)") : QString());
        row.sp = point_text(hsp) + QLatin1Char(':') + point_text(asp);
        const bool home_wins = hsp > asp || (hsp == asp && row.home_total > row.away_total);
        const bool draw = hsp == asp && row.home_total == row.away_total;
        mp_home += draw ? 0.5 : home_wins ? 1 : 0;
        mp_away += draw ? 0.5 : home_wins ? 0 : 1;
        home_sum += row.home_total;
        away_sum += row.away_total;
        r.team_stats.home.volle += row.home_stats.volle;
        r.team_stats.away.volle += row.away_stats.volle;
        r.rows.push_back(row);
    }
    (home_sum > away_sum ? mp_home : mp_away) += 2;
    r.mp = point_text(mp_home) + QLatin1Char(':') + point_text(mp_away);
    r.result = QString::number(home_sum) + QLatin1Char(':') + QString::number(away_sum);
    return r;
}

} // namespace tarvo::test
