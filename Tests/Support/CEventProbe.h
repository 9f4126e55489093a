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
