#include "System/CWaitableEvent.h"

#include <cerrno>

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
    else if (ms < 0)
    {
        while (!m_Set)
        {
            if (pthread_cond_wait(&m_Condition, &m_Mutex) != 0)
            {
                result = false;
                break;
            }
        }
        if (result)
            m_Set = false;
    }
    else
    {
        const timespec deadline = MakeMonotonicWaitDeadline(ms);
        while (!m_Set)
        {
            const int error = pthread_cond_timedwait(&m_Condition, &m_Mutex, &deadline);
            if (error == ETIMEDOUT)
                break;
            if (error != 0)
            {
                result = false;
                break;
            }
        }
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
