/*
 * Turns a match record into two ordered key/value lists, one with text to type and one with option
 * values to select. Starter rows get keys built from their position in the record.
 */
#include "handoff/payload.h"

#include "reports/parser.h"

namespace tarvo::handoff {

namespace {

// "05" -> "5"; a part that is no number stays as written
QString without_leading_zero(const QString& part)
{
    bool ok = false;
    // Spaces around the number are dropped too, and "00" becomes "0"; an empty part stays empty.
    const int v = part.trimmed().toInt(&ok);
    return ok ? QString::number(v) : part;
}

} // namespace

Payload payload(const reports::MatchRecord& r)
{
    Payload p;
    p.text = {
        { QStringLiteral("heim"), r.home },
        { QStringLiteral("gast"), r.away },
        { QStringLiteral("mannschaftspunkte"), reports::point_result(r.mp) },
        { QStringLiteral("ergebnis"), r.result },
        { QStringLiteral("bemerkungen"), r.report },
        { QStringLiteral("auswechselspieler"), r.substitutes.value_or(QString()) },
    };
    // Counting starts at 1, so the first row gives "1-starter-heim", "1-starter-gast" and
    // "1-starter-sp".
    int i = 0;
    for (const reports::StarterRow& row : r.rows) {
        const QString n = QString::number(++i) + QStringLiteral("-starter-");
        p.text.emplace_back(n + QStringLiteral("heim"), row.home);
        p.text.emplace_back(n + QStringLiteral("gast"), row.away);
        p.text.emplace_back(n + QStringLiteral("sp"), reports::point_result(row.sp));
    }
    // "05.11.2026" gives "5", "11" and "2026". value() returns an empty string for a part the date
    // lacks, where at() would be out of range.
    const QStringList date = r.date.split(QLatin1Char('.'));
    p.select = {
        { QStringLiteral("datum-day"), without_leading_zero(date.value(0)) },
        { QStringLiteral("datum-month"), without_leading_zero(date.value(1)) },
        { QStringLiteral("datum-year"), date.value(2) },
        { QStringLiteral("spieltag"), r.day },
    };
    return p;
}

} // namespace tarvo::handoff
