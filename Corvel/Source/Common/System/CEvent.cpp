/*
 * Guards a flag with a mutex and announces its change through a condition variable.
 */
#include "System/CEvent.h"

#include "System/WaitDeadline.h"

namespace Corvel::System {

CEvent::CEvent(bool initiallySet)
    : m_Set(initiallySet)
{
    InitMonotonicCondition(m_Condition);
    pthread_mutex_init(&m_Mutex, nullptr);
}

CEvent::~CEvent()
{
    pthread_cond_destroy(&m_Condition);
    pthread_mutex_destroy(&m_Mutex);
}

bool CEvent::Wait(std::int32_t ms)
{
    pthread_mutex_lock(&m_Mutex);
    const bool result = WaitForFlag(m_Condition, m_Mutex, m_Set, ms);
    pthread_mutex_unlock(&m_Mutex);
    return result;
}

bool CEvent::Set()
{
    pthread_mutex_lock(&m_Mutex);
    m_Set = true;
    // Broadcast while the mutex is still held: a woken waiter cannot return from Wait, and perhaps
    // destroy the event, before this call is done with the condition.
    const bool woken = pthread_cond_broadcast(&m_Condition) == 0;
    pthread_mutex_unlock(&m_Mutex);
    return woken;
}

bool CEvent::Reset()
{
    pthread_mutex_lock(&m_Mutex);
    m_Set = false;
    pthread_mutex_unlock(&m_Mutex);
    return true;
}

} // namespace Corvel::System
