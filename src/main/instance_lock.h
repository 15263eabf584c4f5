#pragma once

#include <memory>

namespace tarvo::app {

// The per-user single-instance lock, held from the normal start until the holder is destroyed.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
};

// Takes the lock; raises the lock's OperationError or PlatformError when another instance runs.
std::unique_ptr<InstanceLock> take_instance_lock();

}  // namespace tarvo::app
