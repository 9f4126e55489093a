#pragma once

#include <cstdint>
#include <ctime>

#include <pthread.h>

namespace Corvel::System {

// The absolute time ms milliseconds after now; now itself when ms is negative
// (callers that wait for ever test -1 before asking). Nanoseconds stay below
// one second, so a single carry suffices.
timespec MakeWaitDeadline(const timespec& now, std::int32_t ms);
// The absolute time ns nanoseconds after now.
timespec MakeWaitDeadlineNs(const timespec& now, std::uint64_t ns);

// The monotonic deadline of a wait starting now: a wall-clock step must neither
// cut a wait short nor stretch it.
timespec MakeMonotonicWaitDeadline(std::int32_t ms);
timespec MakeMonotonicWaitDeadlineNs(std::uint64_t ns);

// A condition whose timed waits measure against the monotonic clock.
void InitMonotonicCondition(pthread_cond_t& condition);

// Waits with the mutex held until flag is set or, for ms >= 0, the monotonic
// deadline passes. Loops on the flag so a spurious wake-up never ends the wait.
// False only when the wait itself fails; running out of time is not a failure.
bool WaitForFlag(pthread_cond_t& condition, pthread_mutex_t& mutex, const bool& flag, std::int32_t ms);
// The same up to a monotonic deadline.
bool WaitForFlagUntil(pthread_cond_t& condition, pthread_mutex_t& mutex, const bool& flag, const timespec& deadline);

} // namespace Corvel::System
