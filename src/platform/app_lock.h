#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tarvo::platform {

// Another process holds the lock.
class LockHeld : public std::runtime_error {
public:
    LockHeld()
        : std::runtime_error("the instance lock is held by another process")
    {
    }
};

// A per-user lock named by an id (ASCII), held until close() or the end of the process (also a
// crash). Construction acquires it without waiting: LockHeld when another process holds it,
// SystemError when it cannot be created. On Windows the lock belongs to the thread that made it,
// which must also close it.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& id);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Releases the lock; calling it again does nothing.
    void close();

private:
    std::intptr_t m_handle;
};

} // namespace tarvo::platform
