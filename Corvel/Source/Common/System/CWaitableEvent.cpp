#include "System/CWaitableEvent.h"

#include "System/WaitDeadline.h"

namespace Corvel::System {

CWaitableEvent::CWaitableEvent(bool initiallySet)
    : m_Set(initiallySet)
{
    InitMonotonicCondition(m_Condition);
    pthread_mutex_init(&m_Mutex, nullptr);
}

CWaitableEvent::~CWaitableEvent()
{
    pthread_cond_destroy(&m_Condition);
    pthread_mutex_destroy(&m_Mutex);
}

// audio thread
bool CWaitableEvent::Wait(std::int32_t ms)
{
    bool result = true;
    pthread_mutex_lock(&m_Mutex);
    if (m_Set)
    {
        m_Set = false;
    }
    else
    {
        result = WaitForFlag(m_Condition, m_Mutex, m_Set, ms);
        // A set that ends a timed wait stays pending for the next wait.
        if (result && ms < 0)
            m_Set = false;
    }
    pthread_mutex_unlock(&m_Mutex);
    return result;
}

// audio thread
bool CWaitableEvent::Set()
{
    pthread_mutex_lock(&m_Mutex);
    m_Set = true;
    const bool woken = pthread_cond_signal(&m_Condition) == 0;
    pthread_mutex_unlock(&m_Mutex);
    return woken;
}

} // namespace Corvel::System
