#include "update_core/process_wait.h"

#include "core/errors.h"
#include "core/system_text.h"
#include "platform/process_wait.h"
#include "platform/system_error.h"

namespace tarvo::update {

void wait_for_process(std::int64_t pid, int seconds)
{
    platform::WaitResult result;
    try {
        result = platform::wait_for_process(pid, seconds);
    } catch (const platform::SystemError& error) {
        throw PlatformError(QStringLiteral("Der laufende Prozess konnte nicht geprüft werden."), system_text(error));
    }
    if (result != platform::WaitResult::ended)
        throw OperationError(QStringLiteral("Das Programm wurde nicht rechtzeitig geschlossen. Update abgebrochen."));
}

} // namespace tarvo::update
