// The helper's waits: 90 s for the old program and 60 s for the start test, unless a test build is
// given shorter ones.
#include "update_helper/waits.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

using namespace tarvo;
using namespace std::chrono_literals;

namespace {

const char PROGRAM_END[] = "TARVO_TEST_PROGRAM_END_TIME";
const char START_TEST[] = "TARVO_TEST_START_TEST_TIME";

TEST(HelperWaits, WithoutTestSettingsTheHelperWaitsNinetyAndSixtySeconds)
{
    qunsetenv(PROGRAM_END);
    qunsetenv(START_TEST);
    const update_helper::Waits waits = update_helper::waits();
    EXPECT_EQ(waits.program_end, 90s);
    EXPECT_EQ(waits.start_test, 60s);
}

TEST(HelperWaits, ATestBuildTakesWholePositiveSecondsFromItsEnvironment)
{
#ifndef TARVO_TEST_WAITS
    GTEST_SKIP() << "built without TARVO_TEST_WAITS";
#else
    struct Case {
        const char* value;
        std::chrono::seconds program_end;
    };
    for (const Case& c : { Case { "3", 3s }, Case { "0", 90s }, Case { "-2", 90s }, Case { "2.5", 90s },
             Case { "drei", 90s }, Case { "", 90s } }) {
        SCOPED_TRACE(c.value);
        qputenv(PROGRAM_END, QByteArray(c.value));
        qputenv(START_TEST, QByteArrayLiteral("7"));
        const update_helper::Waits waits = update_helper::waits();
        EXPECT_EQ(waits.program_end, c.program_end);
        EXPECT_EQ(waits.start_test, 7s);
    }
    qunsetenv(PROGRAM_END);
    qunsetenv(START_TEST);
#endif
}

} // namespace
