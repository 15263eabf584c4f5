#pragma once

#include "core/errors.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace tarvo::fuzz {

inline QByteArray bytes_of(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Runs one step on fuzzed input: the program's own errors (one German message) are the expected
// outcome of bad input; anything else escapes, and libFuzzer reports it as the crash it would be.
template <typename Step> void expect_own_errors(Step step)
{
    try {
        step();
    } catch (const tarvo::Error&) {
    }
}

} // namespace tarvo::fuzz
