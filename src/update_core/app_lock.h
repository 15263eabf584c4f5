#pragma once

#include "core/data_folder.h"
#include "platform/app_lock.h"

#include <QString>

namespace tarvo::update {

// First 24 hex digits of the SHA-256 of the case-folded data-folder path: the lock's name.
QString lock_id(const QString& data_folder);

// The single-instance lock per user and data folder, shared by the program and the helper.
// OperationError when another instance holds it, PlatformError when it cannot be created.
class AppLock {
public:
    explicit AppLock(const QString& data_folder = DATA());
    void close() { m_lock.close(); }

private:
    platform::InstanceLock m_lock;
};

} // namespace tarvo::update
