#pragma once

#include <QString>

#include <cstdint>

namespace tarvo::platform {

// A per-user lock named by an id, held until close() or the end of the process (also a crash).
// Construction acquires it without waiting: OperationError when another process holds it,
// PlatformError when it cannot be created.
class InstanceLock {
public:
    explicit InstanceLock(const QString& id);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Releases the lock; calling it again does nothing.
    void close();

private:
    std::intptr_t m_handle;
};

} // namespace tarvo::platform
