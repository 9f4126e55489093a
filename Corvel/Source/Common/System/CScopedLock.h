#pragma once

#include "Core/ILock.h"

namespace Corvel::System {

// Holds a lock for the lifetime of a scope.
class CScopedLock
{
public:
    explicit CScopedLock(Core::ILock& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~CScopedLock() { m_Lock.Unlock(); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

private:
    Core::ILock& m_Lock;
};

} // namespace Corvel::System
