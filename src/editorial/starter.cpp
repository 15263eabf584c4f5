#include "editorial/decimals.h"
#include "editorial/editorial.h"

#include <QRegularExpression>

namespace tarvo::editorial {

QString name(const StarterRow& row, Side side)
{
    static const QRegularExpression pins(
        QStringLiteral(" \\d+(?:\\s+\\(B\\))?$"), QRegularExpression::UseUnicodePropertiesOption);
    const QString& field = side == Side::home ? row.home : row.away;
    const auto m = pins.match(field);
    return m.hasMatch() ? field.left(m.capturedStart()) : field;
}

DuelPoints points(const StarterRow& row)
{
    const auto [a, b] = detail::two_decimals(row.sp, QStringLiteral("Satzpunkte oder Holz ungültig."));
    double delta = a - b;
    if (delta == 0)
        delta = double(row.home_total) - row.away_total;
    if (delta > 0)
        return { 1, 0 };
    if (delta < 0)
        return { 0, 1 };
    return { 0.5, 0.5 };
}

} // namespace tarvo::editorial
