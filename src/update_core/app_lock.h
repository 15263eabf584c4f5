#pragma once

#include "platform/app_lock.h"
#include "platform/process_wait.h"
#include "update_core/constants.h"

#include <QString>

namespace tarvo::update {

// First 24 hex digits of the SHA-256 of the case-folded data-folder path: the lock's name.
QString lock_id(const QString& data_folder);

// The single-instance lock per user and data folder, shared by the program and the helper.
class AppLock {
public:
    explicit AppLock(const QString& data_folder = user_data())
        : m_lock(lock_id(data_folder))
    {
    }
    void close() { m_lock.close(); }

private:
    platform::InstanceLock m_lock;
};

using platform::wait_for_process;

} // namespace tarvo::update
