#include "System/WaitDeadline.h"

#include <cerrno>

namespace Corvel::System {

timespec MakeWaitDeadline(const timespec& now, std::int32_t ms)
{
    constexpr long nanosecondsPerSecond = 1'000'000'000L;
    timespec deadline = now;
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1'000'000L;
    if (deadline.tv_nsec >= nanosecondsPerSecond)
    {
        deadline.tv_nsec -= nanosecondsPerSecond;
        deadline.tv_sec += 1;
    }
    return deadline;
}

timespec MakeMonotonicWaitDeadline(std::int32_t ms)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return MakeWaitDeadline(now, ms);
}

void InitMonotonicCondition(pthread_cond_t& condition)
{
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&condition, &attributes);
    pthread_condattr_destroy(&attributes);
}

bool WaitForFlag(pthread_cond_t& condition, pthread_mutex_t& mutex, const bool& flag, std::int32_t ms)
{
    if (ms < 0)
    {
        while (!flag)
        {
            if (pthread_cond_wait(&condition, &mutex) != 0)
                return false;
        }
        return true;
    }
    const timespec deadline = MakeMonotonicWaitDeadline(ms);
    while (!flag)
    {
        const int error = pthread_cond_timedwait(&condition, &mutex, &deadline);
        if (error == ETIMEDOUT)
            return true;
        if (error != 0)
            return false;
    }
    return true;
}

} // namespace Corvel::System
