/*
 * Turns nested descriptions of a match into report text: sides form duels, and duels form the
 * report. report_text prints the header, then one block per duel with the home lines before the
 * away lines, then the footer. Pin totals are calculated from the set values, so a changed side
 * stays consistent down to the footer. Points are free strings that a test must adjust itself.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Builds the extracted text of a report the way the reader expects it, for tests on parse_text.
namespace tarvo::test {

// DuelSpec fills its away side by position, so the order of these fields matters. All four sets of
// a side share the same values.
struct SideSpec {
    QStringList names = { QStringLiteral("Mustermann, Erika") };
    int volle = 96; // per set
    int abr = 40;
    int fe = 1;
    int bonus = 0;
    QString set_sp = QStringLiteral("1,0"); // per set
};

struct DuelSpec {
    SideSpec home;
    SideSpec away { { QStringLiteral("Beispiel, Max-Moritz") }, 90, 40, 2, 0, QStringLiteral("0,0") };
    QString home_sp = QStringLiteral("4,0");
    QString away_sp = QStringLiteral("0,0");
};

// The defaults give 4 * (96 + 40) + 0 = 544; a bonus of 12 makes it 556.
inline int side_holz(const SideSpec& s)
{
    return 4 * (s.volle + s.abr) + s.bonus;
}

inline QString home_part(const SideSpec& s, const QString& total_sp)
{
    QStringList lines;
    // Counted up so that each name of a substitution gets its own number.
    int pass = 123456;
    for (const QString& n : s.names) {
        lines << QStringLiteral("%1 / 1990 / SKC").arg(pass++) << n;
    }
    for (int i = 0; i < 4; ++i)
        lines << QStringLiteral("%1 %2 %3 %4 %5").arg(s.volle).arg(s.abr).arg(s.fe).arg(s.volle + s.abr).arg(s.set_sp);
    if (s.bonus >= 0 && s.bonus != 0)
        lines << QStringLiteral("Bonus : %1").arg(s.bonus);
    lines << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(4 * s.volle)
                 .arg(4 * s.abr)
                 .arg(4 * s.fe)
                 .arg(side_holz(s))
                 .arg(total_sp);
    return lines.join(QLatin1Char('\n'));
}

// Prints the columns in the reverse order of home_part, points first: 0,0 130 2 40 90.
inline QString away_part(const SideSpec& s, const QString& total_sp)
{
    QStringList lines;
    int pass = 654321;
    for (const QString& n : s.names)
        lines << QStringLiteral("%1 / 1988 / KC").arg(pass++) << n;
    for (int i = 0; i < 4; ++i)
        lines << QStringLiteral("%1 %2 %3 %4 %5").arg(s.set_sp).arg(s.volle + s.abr).arg(s.fe).arg(s.abr).arg(s.volle);
    if (s.bonus != 0)
        lines << QStringLiteral("Bonus : %1").arg(s.bonus);
    lines << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(total_sp)
                 .arg(side_holz(s))
                 .arg(4 * s.fe)
                 .arg(4 * s.abr)
                 .arg(4 * s.volle);
    return lines.join(QLatin1Char('\n'));
}

struct ReportSpec {
    QString klasse = QStringLiteral("Männer / Kreisklasse");
    QString date = QStringLiteral("14.09.2024");
    QString day = QStringLiteral("3");
    QString times = QStringLiteral("Spielbeginn: 14:00 Spielende: 17:25");
    QString home = QStringLiteral("SKC Musterstadt");
    QString away = QStringLiteral("KC Beispiel");
    std::vector<DuelSpec> duels = std::vector<DuelSpec>(4);
    QString mp_home = QStringLiteral("6");
    QString mp_away = QStringLiteral("0");
    bool footer = true;
};

inline QString report_text(const ReportSpec& r)
{
    QStringList lines;
    lines << QStringLiteral("Spielbericht") << QStringLiteral("Klasse: ") + r.klasse
          << QStringLiteral("Datum: %1 Saison 2024/2025 / %2. Spieltag").arg(r.date, r.day);
    // Empty times leave the whole line out, which tests a report without a duration.
    if (!r.times.isEmpty())
        lines << r.times;
    lines << QStringLiteral("Gastgeber: %1 Gast: %2").arg(r.home, r.away)
          << QStringLiteral("Spieler Volle Abr. Fe. Holz SP SP Holz Fe. Abr. Volle Spieler");
    int home_pins = 0, away_pins = 0;
    for (size_t i = 0; i < r.duels.size(); ++i) {
        // The no-break space row stands only between duels, so four duels have three.
        if (i > 0)
            lines << QString(QChar(0xA0));
        const DuelSpec& d = r.duels[i];
        lines << home_part(d.home, d.home_sp) << away_part(d.away, d.away_sp);
        home_pins += side_holz(d.home);
        away_pins += side_holz(d.away);
    }
    // The pin sums include bonuses, as they come from side_holz.
    if (r.footer)
        lines << QStringLiteral("TP : 0 SP : 0 Holz %1 MP %2 %3 | %4 Gast")
                     .arg(home_pins)
                     .arg(r.mp_home, r.mp_away)
                     .arg(away_pins);
    lines << QStringLiteral("Schiedsrichter ____________ Mannschaftsführer ____________");
    return lines.join(QLatin1Char('\n'));
}

} // namespace tarvo::test
