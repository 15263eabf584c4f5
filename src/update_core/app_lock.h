#pragma once

#include "platform/app_lock.h"
#include "update_core/constants.h"

#include <QString>

#include <cstdint>

namespace tarvo::update {

// First 24 hex digits of the SHA-256 of the case-folded data-folder path: the lock's name.
QString lock_id(const QString& data_folder);

// The single-instance lock per user and data folder, shared by the program and the helper.
// OperationError when another instance holds it, PlatformError when it cannot be created.
class AppLock {
public:
    explicit AppLock(const QString& data_folder = user_data());
    void close() { m_lock.close(); }

private:
    platform::InstanceLock m_lock;
};

// Returns once the process has ended (at once when no such process exists). OperationError when
// it still runs after `seconds`, PlatformError when it cannot be watched.
void wait_for_process(std::int64_t pid, int seconds = 90);

} // namespace tarvo::update
