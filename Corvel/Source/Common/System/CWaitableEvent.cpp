/*
 * Builds the event from one flag, a mutex and a condition: Set raises the flag and signals, and
 * the waits test and clear it under the same mutex.
 */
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
    // Zero counts as a timed wait. Running out also gives true, so the result does not tell
    // whether the event was set.
    if (ms >= 0)
        return TimedWait(MakeMonotonicWaitDeadline(ms));
    bool result = true;
    pthread_mutex_lock(&m_Mutex);
    if (!m_Set)
        result = WaitForFlag(m_Condition, m_Mutex, m_Set, -1);
    // Cleared while the mutex is still held, so one Set lets one untimed waiter through; a failed
    // wait leaves the flag alone.
    if (result)
        m_Set = false;
    pthread_mutex_unlock(&m_Mutex);
    return result;
}

bool CWaitableEvent::WaitNanoseconds(std::uint64_t ns)
{
    return TimedWait(MakeMonotonicWaitDeadlineNs(ns));
}

// audio thread
bool CWaitableEvent::TimedWait(const timespec& deadline)
{
    bool result = true;
    pthread_mutex_lock(&m_Mutex);
    // A set that ends a timed wait stays pending for the next wait.
    if (m_Set)
        m_Set = false;
    else
        result = WaitForFlagUntil(m_Condition, m_Mutex, m_Set, deadline);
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
