#include "editorial/decimals.h"
#include "editorial/editorial.h"

#include <charconv>
#include <cmath>

namespace tarvo::editorial {

const QStringList LEVELS = { QStringLiteral("OHNE"), QStringLiteral("Klein"), QStringLiteral("Normal"),
    QStringLiteral("Groß"), QStringLiteral("Riesig") };

QString num(double value)
{
    // to_chars with a precision is printf's %.6g in the "C" locale, independent of the process locale
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    QString text = ec == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString ratio(const QString& points_text)
{
    QStringList parts = points_text.split(QLatin1Char(':'));
    for (QString& part : parts)
        if (const auto v = detail::read_decimal(part))
            part = num(*v);
    return parts.join(QLatin1Char(':'));
}

} // namespace tarvo::editorial
