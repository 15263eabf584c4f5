#pragma once

#include <chrono>

namespace tarvo::update_helper {

// How long the helper waits for the old program to end before it gives up the install.
inline constexpr std::chrono::seconds PROGRAM_END_TIME { 90 };
// How long the new program may take for its start test before it is killed.
inline constexpr std::chrono::seconds START_TEST_TIME { 60 };

struct Waits {
    std::chrono::seconds program_end = PROGRAM_END_TIME;
    std::chrono::seconds start_test = START_TEST_TIME;
};

// The helper's waits: the constants above. A test build (TARVO_TEST_WAITS) also reads shorter ones
// from TARVO_TEST_PROGRAM_END_TIME and TARVO_TEST_START_TEST_TIME (whole seconds); a delivered
// build is configured without it and reads nothing.
Waits waits();

} // namespace tarvo::update_helper
