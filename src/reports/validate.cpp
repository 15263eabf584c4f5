/*
 * Checks a match record against its form and recomputes its totals, collecting German messages
 * rather than stopping at the first mismatch. The row loop in validate reads pins and set points
 * and adds up pins and team points for both sides. Those sums are then compared with the result
 * and team points the record states, so the loop has to run first. The number readers return an
 * empty optional for text they cannot read, which validate turns into a message.
 */
#include "reports/validate.h"

#include "core/numbers.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace tarvo::reports {

namespace {

constexpr auto UNICODE_PROPERTIES = QRegularExpression::UseUnicodePropertiesOption;

// a number written with a decimal comma or point, blanks around it allowed
std::optional<double> read_number(const QString& text)
{
    bool ok = false;
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<long long> read_whole(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    // Digits that pass the pattern can still exceed long long; toLongLong then clears ok and the
    // result is empty.
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    return ok ? std::optional<long long>(v) : std::nullopt;
}

bool valid_date(const QString& date)
{
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    const auto m = shape.match(date);
    // The pattern checks only the shape; QDate refuses days that do not exist, such as 31.02.2024.
    return m.hasMatch() && QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()).isValid();
}

bool valid_matchday(const QString& day)
{
    const auto n = read_whole(day);
    return n && *n >= 1 && *n <= 18;
}

// set points "h:a": two parts, sum exactly 4, each 0..4 in steps of 0.5
std::optional<std::pair<double, double>> set_points(const QString& sp)
{
    const QStringList parts = sp.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    const auto h = read_number(parts[0]);
    const auto a = read_number(parts[1]);
    // Exact comparison works here because halves have an exact binary form. A NaN fails it too,
    // since NaN is unequal to 4.
    if (!h || !a || *h + *a != 4)
        return std::nullopt;
    // "5:-1" adds up to 4 but fails the range, and "2,25:1,75" fails the step test because 4.5
    // leaves a remainder of 0.5.
    for (const double v : { *h, *a })
        if (!(v >= 0 && v <= 4) || std::fmod(v * 2, 1.0) != 0)
            return std::nullopt;
    return std::make_pair(*h, *a);
}

} // namespace

std::optional<int> display_pins(const QString& text)
{
    // The number must follow a blank and end the text, apart from an optional "(B)": "Mustermann
    // 512 (B)" yields 512, and a number earlier in the text is passed over.
    static const QRegularExpression pins(QStringLiteral(" (\\d+)(?:\\s+\\(B\\))?$"), UNICODE_PROPERTIES);
    const auto m = pins.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // \d takes every Unicode decimal digit, so the value is read code point by code point
    const std::optional<long long> value = digits_value(m.captured(1), 1'000'000'000);
    if (!value)
        return std::nullopt;
    return int(*value);
}

QStringList validate(const MatchRecord& r)
{
    QStringList messages;
    const FormEntry* form = find_form(r.form);

    if (!valid_date(r.date) || !valid_matchday(r.day))
        messages.append(QStringLiteral("Datum oder Spieltag ungültig."));
    if (!form || !form->leagues.contains(r.league))
        messages.append(QStringLiteral("Liga auswählen."));
    if (!form || int(r.rows.size()) != form->starters)
        messages.append(QStringLiteral("Starterzahl passt nicht zum Formular."));
    if (r.home.trimmed().isEmpty() || r.away.trimmed().isEmpty())
        messages.append(QStringLiteral("Mannschaft fehlt."));

    long long home_pins = 0, away_pins = 0;
    double home_points = 0, away_points = 0;
    int i = 0;
    for (const StarterRow& row : r.rows) {
        ++i;
        const QString n = QString::number(i);
        const auto hp = display_pins(row.home);
        const auto ap = display_pins(row.away);
        // The references tie a side to the outer variables, so adding to side.sum changes
        // home_pins or away_pins directly.
        struct Side {
            const char* key;
            const std::optional<int>& pins;
            long long& sum;
            int total, parts;
        };
        for (const Side& side : { Side { "home", hp, home_pins, row.home_total, row.home_parts },
                 Side { "away", ap, away_pins, row.away_total, row.away_parts } }) {
            if (!side.pins)
                messages.append(
                    QStringLiteral("Starter %1: Name/Holz für %2 ungültig.").arg(n, QLatin1String(side.key)));
            else
                side.sum += *side.pins;
            if (side.total != side.parts)
                messages.append(QStringLiteral("Starter %1: PDF-Teilsumme einschließlich Bonus stimmt nicht.").arg(n));
        }
        const auto sp = set_points(row.sp);
        if (!sp || !hp || !ap) {
            messages.append(QStringLiteral("Starter %1: Satzpunkte oder Holz ungültig.").arg(n));
            // Such a row gives no team point, and the code below relies on sp, hp and ap all being
            // set. Pins already read stay in the sums.
            continue;
        }
        // Set points decide first, then pins, and a full tie splits the point: 2:2 with 512
        // against 498 pins gives the home side 1.
        if (sp->first != sp->second) {
            (sp->first > sp->second ? home_points : away_points) += 1;
        } else if (*hp != *ap) {
            (*hp > *ap ? home_points : away_points) += 1;
        } else {
            home_points += 0.5;
            away_points += 0.5;
        }
    }

    // team result and team points: an unreadable number ends this step
    const QString unreadable = QStringLiteral("Ergebnis/Punkte ungültig.");
    QList<long long> result;
    for (const QString& part : r.result.split(QLatin1Char(':'))) {
        const auto v = read_whole(part);
        if (!v) {
            messages.append(unreadable);
            return messages;
        }
        result.append(*v);
    }
    // Comparing whole lists also checks their length, so a result with one or three parts is
    // reported here.
    if (result != QList<long long> { home_pins, away_pins })
        messages.append(QStringLiteral("Einzelholz und Mannschaftsergebnis stimmen nicht überein."));

    QList<double> mp;
    for (const QString& part : r.mp.split(QLatin1Char(':'))) {
        const auto v = read_number(part);
        if (!v) {
            messages.append(unreadable);
            return messages;
        }
        mp.append(*v);
    }
    // One point per row plus two for total pins are shared out, so with six rows both sides must
    // add up to 8.
    if (mp.size() != 2 || mp[0] + mp[1] != double(r.rows.size() + 2) || mp[0] < 0 || mp[1] < 0)
        messages.append(QStringLiteral("Mannschaftspunkte unplausibel."));

    // Total pins are worth two points, or one each when equal: with four rows, three home wins and
    // more home pins give 3 + 2 against 1, so mp has to be 5:1.
    if (home_pins == away_pins) {
        home_points += 1;
        away_points += 1;
    } else {
        (home_pins > away_pins ? home_points : away_points) += 2;
    }
    if (mp != QList<double> { home_points, away_points })
        messages.append(QStringLiteral("Mannschaftspunkte passen nicht zu Paarungen und Gesamtholz."));
    return messages;
}

} // namespace tarvo::reports
