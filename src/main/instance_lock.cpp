#include "main/instance_lock.h"

namespace tarvo::app {

// The holder of this build takes no system lock; the platform's AppLock replaces it here.
std::unique_ptr<InstanceLock> take_instance_lock()
{
    return std::make_unique<InstanceLock>();
}

}  // namespace tarvo::app
