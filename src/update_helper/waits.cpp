#include "update_helper/waits.h"

#ifdef TARVO_TEST_WAITS
#include <QtGlobal>
#endif

namespace tarvo::update_helper {

#ifdef TARVO_TEST_WAITS
namespace {

std::chrono::seconds from_environment(const char* name, std::chrono::seconds fallback)
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue(name, &ok);
    return ok && seconds > 0 ? std::chrono::seconds(seconds) : fallback;
}

} // namespace
#endif

Waits waits()
{
    Waits result;
#ifdef TARVO_TEST_WAITS
    result.program_end = from_environment("TARVO_TEST_PROGRAM_END_TIME", result.program_end);
    result.start_test = from_environment("TARVO_TEST_START_TEST_TIME", result.start_test);
#endif
    return result;
}

} // namespace tarvo::update_helper
