#include "editorial/decimals.h"
#include "editorial/editorial.h"

#include "core/errors.h"

namespace tarvo::editorial {

QStringList highlights(const MatchRecord& record, const PersonalBests& personal_bests)
{
    QStringList list;
    for (size_t i = 0; i < record.rows.size(); ++i) {
        const StarterRow& row = record.rows[i];
        for (const Side side : { Side::home, Side::away }) {
            const QString who = name(row, side);
            const int pins = detail::total(row, side);
            const QString total = detail::whole(pins);
            const reports::SideStats& st = detail::stats(row, side);
            const bool single = !who.contains(QStringLiteral(" + "));
            if (personal_bests.count({ int(i) + 1, side })) {
                if (!single)
                    throw InputError(
                        QStringLiteral("Persönliche Bestleistung bei Auswechslung bitte separat erläutern."));
                list.append(who + QStringLiteral(" erzielte mit ") + total
                    + QStringLiteral(" Holz eine ausdrücklich bestätigte persönliche Bestleistung."));
            }
            if (single && pins >= 600 && st.bonus == 0) {
                if (pins > 600)
                    list.append(
                        who + QStringLiteral(" übertraf mit ") + total + QStringLiteral(" Holz die 600er-Marke."));
                else
                    list.append(who + QStringLiteral(" erreichte genau 600 Holz."));
            }
            if (single && st.fe == 0)
                list.append(who + QStringLiteral(" blieb über alle 120 Wurf fehlerfrei."));
        }
    }
    return list;
}

} // namespace tarvo::editorial
