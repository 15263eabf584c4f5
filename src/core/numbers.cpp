#include "core/numbers.h"

#include <QChar>

namespace tarvo {

std::optional<long long> digits_value(QStringView digits, long long max)
{
    if (digits.isEmpty())
        return std::nullopt;
    long long value = 0;
    // a lone surrogate becomes U+FFFD here, which is no digit
    for (const char32_t c : digits.toUcs4()) {
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            return std::nullopt;
        const auto shifted = checked_mul(value, 10LL);
        const auto next = shifted ? checked_add(*shifted, (long long)QChar::digitValue(c)) : std::nullopt;
        if (!next || *next > max)
            return std::nullopt;
        value = *next;
    }
    return value;
}

} // namespace tarvo
