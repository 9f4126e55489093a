#pragma once

#include <cstdint>

#include <ctime>

#include <pthread.h>

namespace Corvel::Test {
struct CEventProbe;
}

namespace Corvel::System {

// Auto-reset event: Set wakes one waiter, and a wait that finds it set clears it.
class CWaitableEvent
{
public:
    explicit CWaitableEvent(bool initiallySet);
    virtual ~CWaitableEvent();
    CWaitableEvent(const CWaitableEvent&) = delete;
    CWaitableEvent& operator=(const CWaitableEvent&) = delete;

    // Negative ms waits until set and consumes the set state. A timed wait
    // consumes a state it finds on entry; a Set that ends it stays pending, so the
    // next Wait returns at once and consumes it. True unless the wait itself
    // failed (running out is no failure). Never returns early on a spurious
    // wake-up.
    bool Wait(std::int32_t ms);     // audio thread (untimed, waitable worker tasks)
    // A timed wait as above, for waits finer than a millisecond.
    bool WaitNanoseconds(std::uint64_t ns);
    bool Set();                     // audio thread

private:
    friend struct Corvel::Test::CEventProbe;

    bool TimedWait(const timespec& deadline);

    pthread_cond_t m_Condition;
    pthread_mutex_t m_Mutex;
    bool m_Set;
};

} // namespace Corvel::System
