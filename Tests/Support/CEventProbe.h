#pragma once

#include <pthread.h>

#include "System/CEvent.h"
#include "System/CWaitableEvent.h"

namespace Corvel::Test {

// Reaches inside the events to fake what the platform may do on its own: wake a
// waiter without the event being set, and read the state without consuming it.
struct CEventProbe
{
    template <class Event>
    static void SpuriousWake(Event& event)
    {
        pthread_mutex_lock(&event.m_Mutex);
        pthread_cond_broadcast(&event.m_Condition);
        pthread_mutex_unlock(&event.m_Mutex);
    }

    // True once a thread waits on the event's condition: glibc counts a waiter
    // (eight to a waiter in __wrefs) before it lets go of the mutex, so seen under
    // the mutex the waiter is inside its wait and the next signal reaches it.
    template <class Event>
    static bool HasWaiter(Event& event)
    {
        pthread_mutex_lock(&event.m_Mutex);
        const bool waiting = (__atomic_load_n(&event.m_Condition.__data.__wrefs, __ATOMIC_RELAXED) >> 3) != 0;
        pthread_mutex_unlock(&event.m_Mutex);
        return waiting;
    }

    template <class Event>
    static bool IsSet(Event& event)
    {
        pthread_mutex_lock(&event.m_Mutex);
        const bool set = event.m_Set;
        pthread_mutex_unlock(&event.m_Mutex);
        return set;
    }
};

} // namespace Corvel::Test
