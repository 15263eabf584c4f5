#include "editorial/decimals.h"
#include "editorial/editorial.h"

#include "core/errors.h"
#include "reports/validate.h"

#include <algorithm>

namespace tarvo::editorial {

namespace {

using reports::SetRecord;
using reports::SideStats;

void check_side(const StarterRow& row, Side side, QStringList& messages)
{
    const std::vector<SetRecord>& list = detail::sets(row, side);
    long long holz = 0;
    for (const SetRecord& s : list)
        holz += s.holz;
    if (list.size() != 4 || holz != detail::total(row, side))
        messages.append(QStringLiteral("Satzsummen stimmen nicht."));
    for (const SetRecord& s : list)
        if (s.holz != qint64(s.volle) + s.abr + s.bonus) {
            messages.append(QStringLiteral("Satz-Teilsummen stimmen nicht."));
            break;
        }
    const SideStats& st = detail::stats(row, side);
    struct Field {
        int SetRecord::*set;
        int stat;
    };
    for (const Field f : { Field { &SetRecord::volle, st.volle }, Field { &SetRecord::abr, st.abr },
             Field { &SetRecord::fe, st.fe }, Field { &SetRecord::bonus, st.bonus } }) {
        long long sum = 0;
        for (const SetRecord& s : list)
            sum += s.*(f.set);
        if (sum != f.stat)
            messages.append(QStringLiteral("Statistiksummen stimmen nicht."));
    }
}

void check_set_points(const StarterRow& row, QStringList& messages)
{
    const size_t pairs = std::min(row.home_sets.size(), row.away_sets.size());
    double expected_sum = 0;
    for (size_t i = 0; i < pairs; ++i) {
        const SetRecord& h = row.home_sets[i];
        const SetRecord& a = row.away_sets[i];
        const double expected = h.holz > a.holz ? 1 : h.holz < a.holz ? 0 : 0.5;
        expected_sum += expected;
        if (h.sp != expected || a.sp != 1 - expected)
            messages.append(QStringLiteral("Satzpunkte stimmen nicht mit Satzholz überein."));
    }
    const QStringList parts = row.sp.split(QLatin1Char(':'));
    const auto home = parts.size() == 2 ? detail::read_decimal(parts[0]) : std::nullopt;
    const auto away = parts.size() == 2 ? detail::read_decimal(parts[1]) : std::nullopt;
    if (!home || !away || *home != expected_sum || *away != 4 - expected_sum)
        messages.append(QStringLiteral("Summe der Satzpunkte stimmt nicht."));
}

} // namespace

void check_details(const MatchRecord& record)
{
    QStringList messages = reports::validate(record);
    for (const StarterRow& row : record.rows) {
        check_side(row, Side::home, messages);
        check_side(row, Side::away, messages);
        check_set_points(row, messages);
    }
    messages.removeDuplicates(); // keeps the first occurrence of each
    if (!messages.isEmpty())
        throw InputError(messages.join(QStringLiteral("; ")));
}

} // namespace tarvo::editorial
