#pragma once

#include <QStringView>

#include <optional>

namespace tarvo {

// a + b, or nothing where the sum does not fit T (never wraps)
template <typename T> std::optional<T> checked_add(T a, T b)
{
    T sum;
    if (__builtin_add_overflow(a, b, &sum))
        return std::nullopt;
    return sum;
}

// a × b, or nothing where the product does not fit T (never wraps)
template <typename T> std::optional<T> checked_mul(T a, T b)
{
    T product;
    if (__builtin_mul_overflow(a, b, &product))
        return std::nullopt;
    return product;
}

// The value of a run of decimal digits, taken code point by code point: every Unicode decimal digit
// counts as its value (a regular expression's \d accepts them all in Unicode mode), those outside
// the Basic Multilingual Plane (U+1D7CE …) arriving as surrogate pairs. Nothing for an empty run, a
// character that is no decimal digit, a lone surrogate, or a value above `max`.
std::optional<long long> digits_value(QStringView digits, long long max);

} // namespace tarvo
