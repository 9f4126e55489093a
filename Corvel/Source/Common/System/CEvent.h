#pragma once

#include <cstdint>

#include <pthread.h>

namespace Corvel::Test {
struct CEventProbe;
}

namespace Corvel::System {

// Manual-reset event: Set releases every waiter and the event stays set until
// Reset.
class CEvent
{
public:
    explicit CEvent(bool initiallySet);
    virtual ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // Returns once the event is set or, for ms >= 0, once ms milliseconds have
    // passed (negative: for ever). True unless the wait itself failed: a wait that
    // runs out is no failure, so callers that must know whether the event fired
    // check their own state. Never returns early on a spurious wake-up.
    bool Wait(std::int32_t ms);
    bool Set();
    bool Reset();

private:
    friend struct Corvel::Test::CEventProbe;

    pthread_cond_t m_Condition;
    pthread_mutex_t m_Mutex;
    bool m_Set;
};

} // namespace Corvel::System
