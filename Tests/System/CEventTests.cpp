/*
 * Checks an event that, once set, lets waiters through until Reset, and whose timed wait does not
 * report a timeout as a failure. CEventProbe reads the state directly, because the result of Wait
 * cannot tell a signal from a timeout.
 */
#include "System/CEvent.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Support/CEventProbe.h"
#include "Tests/System/SpuriousWakeUpCheck.h"

namespace Corvel::System {
namespace {

using Test::CEventProbe;
using Test::ExpectSpuriousWakeUpsIgnored;
using Clock = std::chrono::steady_clock;

TEST(CEvent, ConstructedSetEveryWaitReturnsAtOnceUntilReset)
{
    CEvent event(true);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(event.Wait(-1));
        EXPECT_TRUE(event.Wait(0));
    }
    EXPECT_TRUE(CEventProbe::IsSet(event));
    EXPECT_TRUE(event.Reset());
    EXPECT_FALSE(CEventProbe::IsSet(event));
}

TEST(CEvent, SetReleasesEveryWaiterAndStaysSet)
{
    CEvent event(false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
    {
        waiters.emplace_back([&] {
            if (event.Wait(-1))
                ++released;
        });
    }
    // Set may run before some threads have reached Wait. They still get through, since the event
    // stays set.
    EXPECT_TRUE(event.Set());
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 3);
    EXPECT_TRUE(CEventProbe::IsSet(event));
}

TEST(CEvent, TimedWaitThatRunsOutReturnsTrueNoEarlierThanItsTimeout)
{
    CEvent event(false);
    const Clock::time_point start = Clock::now();
    // True comes back on a timeout too, so the elapsed time and the unset state carry the proof
    // here.
    EXPECT_TRUE(event.Wait(100));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_FALSE(CEventProbe::IsSet(event));
}

// A wake-up without Set must send the waiter back to waiting, timed or not.
TEST(CEvent, SpuriousWakeUpReleasesNoWaiter)
{
    ExpectSpuriousWakeUpsIgnored<CEvent>();
}

} // namespace
} // namespace Corvel::System
