#include "update_core/runtime.h"

#include "update_core/constants.h"

#include <QByteArray>

namespace tarvo::update {

void take_fresh_runtime()
{
    if (!qEnvironmentVariableIsSet(RUNTIME_RESET_VARIABLE))
        return;
    for (const char* name : { "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH", RUNTIME_RESET_VARIABLE })
        qunsetenv(name);
}

} // namespace tarvo::update
