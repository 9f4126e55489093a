/*
 * Wraps a recursive pthread mutex whose protocol is settled at construction; locking and unlocking
 * then go straight to the pthread calls.
 */
#include "System/CCriticalSection.h"

#include <unistd.h>

namespace Corvel::System {

CCriticalSection::CCriticalSection()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
#if defined(_POSIX_THREAD_PRIO_INHERIT) && _POSIX_THREAD_PRIO_INHERIT > 0
    // A kernel without priority inheritance refuses the protocol; the mutex is
    // still correct without it.
    if (pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT) != 0)
        pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_NONE);
#endif
    // Creation may refuse the inheritance protocol even though the attribute accepted it, so the
    // mutex is then made with the plain protocol and is still recursive.
    if (pthread_mutex_init(&m_Mutex, &attributes) != 0)
    {
        pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_NONE);
        pthread_mutex_init(&m_Mutex, &attributes);
    }
    pthread_mutexattr_destroy(&attributes);
}

CCriticalSection::~CCriticalSection()
{
    pthread_mutex_destroy(&m_Mutex);
}

void CCriticalSection::Lock()
{
    pthread_mutex_lock(&m_Mutex);
}

// audio thread
void CCriticalSection::Unlock()
{
    pthread_mutex_unlock(&m_Mutex);
}

// audio thread
bool CCriticalSection::TryLock()
{
    // A try by the thread that already holds the mutex succeeds and needs its own Unlock.
    return pthread_mutex_trylock(&m_Mutex) == 0;
}

} // namespace Corvel::System
