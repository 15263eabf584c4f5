/*
 * Builds a filled-in match record without parsing a PDF, with totals that agree from the single
 * set up to the final result.
 */
#include "app_fixture.h"

namespace tarvo::test {

reports::MatchRecord sample_record(int rows)
{
    reports::MatchRecord r;
    // Any count other than 6 takes the second form of the table.
    const reports::FormEntry& form
        = rows == 6 ? *reports::find_form(QStringLiteral("Männer – 6er")) : reports::FORMS.at(1);
    r.source = QStringLiteral("Spielbericht.pdf");
    r.category = QStringLiteral("Männer");
    r.form = form.name;
    r.league = form.leagues.constFirst();
    r.source_league = r.league;
    r.home = QStringLiteral("SKC Großmusterstadt");
    r.away = QStringLiteral("KC Beispiel");
    r.date = QStringLiteral("14.09.2024");
    r.day = QStringLiteral("3");
    int home_pins = 0;
    int away_pins = 0;
    for (int i = 0; i < rows; ++i) {
        reports::StarterRow row;
        row.home_total = 540;
        row.away_total = 520;
        row.home = QStringLiteral("E. Müller %1").arg(row.home_total);
        row.away = QStringLiteral("M.-M. Beispiel %1").arg(row.away_total);
        row.sp = QStringLiteral("3:1");
        row.home_parts = row.home_total;
        row.away_parts = row.away_total;
        for (int s = 0; s < 4; ++s) {
            // 90 + 45 = 135, four times 540; away 130 gives 520. Home wins three sets, away the
            // last: 3:1.
            row.home_sets.push_back({ 90, 45, 1, 135, s == 3 ? 0.0 : 1.0, 0 });
            row.away_sets.push_back({ 85, 45, 2, 130, s == 3 ? 1.0 : 0.0, 0 });
        }
        home_pins += row.home_total;
        away_pins += row.away_total;
        r.rows.push_back(row);
    }
    // Six rows give 3240:3120, four give 2160:2080.
    r.result = QStringLiteral("%1:%2").arg(home_pins).arg(away_pins);
    r.mp = rows == 6 ? QStringLiteral("8:0") : QStringLiteral("6:0");
    return r;
}

} // namespace tarvo::test
