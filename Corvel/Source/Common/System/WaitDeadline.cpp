/*
 * Computes absolute deadlines and waits on a condition until a flag is set or the deadline passes.
 * The deadlines from the MakeMonotonic functions fit conditions set up by InitMonotonicCondition,
 * because both use CLOCK_MONOTONIC; a condition on another clock would misread them.
 */
#include "System/WaitDeadline.h"

#include <cerrno>

namespace Corvel::System {

namespace {

// A wait that is already over ends now; converting it unsigned would wait for ages.
std::uint64_t MillisecondsToNanoseconds(std::int32_t ms)
{
    return ms > 0 ? static_cast<std::uint64_t>(ms) * 1'000'000u : 0u;
}

} // namespace

timespec MakeWaitDeadline(const timespec& now, std::int32_t ms)
{
    return MakeWaitDeadlineNs(now, MillisecondsToNanoseconds(ms));
}

timespec MakeWaitDeadlineNs(const timespec& now, std::uint64_t ns)
{
    constexpr std::uint64_t nanosecondsPerSecond = 1'000'000'000u;
    timespec deadline = now;
    // From 10 s 900,000,000 ns, a wait of 1,250,000,000 ns first gives 11 s 1,150,000,000 ns,
    // which the carry below turns into 12 s 150,000,000 ns.
    deadline.tv_sec += static_cast<time_t>(ns / nanosecondsPerSecond);
    deadline.tv_nsec += static_cast<long>(ns % nanosecondsPerSecond);
    if (deadline.tv_nsec >= static_cast<long>(nanosecondsPerSecond))
    {
        deadline.tv_nsec -= static_cast<long>(nanosecondsPerSecond);
        deadline.tv_sec += 1;
    }
    return deadline;
}

timespec MakeMonotonicWaitDeadline(std::int32_t ms)
{
    return MakeMonotonicWaitDeadlineNs(MillisecondsToNanoseconds(ms));
}

timespec MakeMonotonicWaitDeadlineNs(std::uint64_t ns)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return MakeWaitDeadlineNs(now, ns);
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
    // A negative time waits without a deadline; 0 gives a deadline of now.
    if (ms < 0)
    {
        while (!flag)
        {
            if (pthread_cond_wait(&condition, &mutex) != 0)
                return false;
        }
        return true;
    }
    return WaitForFlagUntil(condition, mutex, flag, MakeMonotonicWaitDeadline(ms));
}

bool WaitForFlagUntil(pthread_cond_t& condition, pthread_mutex_t& mutex, const bool& flag, const timespec& deadline)
{
    while (!flag)
    {
        // The deadline is absolute, so waiting again after a spurious wake-up does not lengthen
        // the total wait. On a timeout the caller must read the flag to learn whether it was set.
        const int error = pthread_cond_timedwait(&condition, &mutex, &deadline);
        if (error == ETIMEDOUT)
            return true;
        if (error != 0)
            return false;
    }
    return true;
}

} // namespace Corvel::System
