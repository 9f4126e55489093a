#pragma once

#include <pthread.h>

#include "Core/ILock.h"

namespace Corvel::System {

// The system's mutex: recursive (the holder may lock again and must unlock as
// often) and priority-inheriting where the platform offers it, so a real-time
// thread waiting on it lends its priority to the holder.
class CCriticalSection : public virtual Core::ILock
{
public:
    CCriticalSection();
    ~CCriticalSection() override;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Lock() override;
    void Unlock() override;     // audio thread
    virtual bool TryLock();     // audio thread

private:
    pthread_mutex_t m_Mutex;
};

} // namespace Corvel::System
