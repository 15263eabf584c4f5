#include "editorial/decimals.h"

#include "core/errors.h"

#include <QRegularExpression>

namespace tarvo::editorial::detail {

std::optional<double> read_decimal(const QString& text)
{
    bool ok = false;
    // QString::toDouble always reads with the C rules, whatever the system locale says
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::pair<double, double> two_decimals(const QString& text, const QString& message)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        throw InputError(message);
    const auto a = read_decimal(parts[0]);
    const auto b = read_decimal(parts[1]);
    if (!a || !b)
        throw InputError(message);
    return { *a, *b };
}

std::pair<long long, long long> two_wholes(const QString& text, const QString& message)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*([+-]?[0-9]+)\\s*:\\s*([+-]?[0-9]+)\\s*$"));
    const auto m = shape.match(text);
    bool ok_a = false, ok_b = false;
    const long long a = m.hasMatch() ? m.captured(1).toLongLong(&ok_a) : 0;
    const long long b = m.hasMatch() ? m.captured(2).toLongLong(&ok_b) : 0;
    if (!ok_a || !ok_b)
        throw InputError(message);
    return { a, b };
}

int total(const StarterRow& row, Side side)
{
    return side == Side::home ? row.home_total : row.away_total;
}

const std::vector<reports::SetRecord>& sets(const StarterRow& row, Side side)
{
    return side == Side::home ? row.home_sets : row.away_sets;
}

const reports::SideStats& stats(const StarterRow& row, Side side)
{
    return side == Side::home ? row.home_stats : row.away_stats;
}

QString unreadable_result()
{
    return QStringLiteral("Ergebnis/Punkte ungültig.");
}

} // namespace tarvo::editorial::detail
