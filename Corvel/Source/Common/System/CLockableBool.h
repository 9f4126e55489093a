#pragma once

#include <atomic>

#include "System/CCriticalSection.h"

namespace Corvel::System {

// A critical section paired with one flag, written only while the lock is held.
// The flag is atomic because readers may peek at it without the lock to decide
// whether to try the lock at all (they read it again once they hold it).
class CLockableBool : public CCriticalSection
{
public:
    std::atomic<bool> m_Value{true};
};

} // namespace Corvel::System
