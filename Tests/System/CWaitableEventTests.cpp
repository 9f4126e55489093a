#include "System/CWaitableEvent.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "Tests/Support/CEventProbe.h"
#include "Tests/System/SpuriousWakeUpCheck.h"

namespace Corvel::System {
namespace {

using Test::CEventProbe;
using Test::ExpectSpuriousWakeUpsIgnored;
using Clock = std::chrono::steady_clock;

TEST(CWaitableEvent, SetTwiceWithoutWaiterIsConsumedByOneWait)
{
    CWaitableEvent event(false);
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Wait(-1));
    EXPECT_FALSE(CEventProbe::IsSet(event));

    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(event.Wait(50));  // runs out: still no failure
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
}

TEST(CWaitableEvent, EachSetReleasesOneOfTwoWaiters)
{
    CWaitableEvent event(false);
    std::atomic<int> released{0};
    auto wait = [&] {
        if (event.Wait(-1))
            ++released;
    };
    std::thread first(wait);
    std::thread second(wait);

    event.Set();
    while (released.load() < 1)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(released.load(), 1);

    event.Set();
    first.join();
    second.join();
    EXPECT_EQ(released.load(), 2);
    EXPECT_FALSE(CEventProbe::IsSet(event));
}

// A Set that ends a timed wait stays pending for the next Wait. A Set that lands
// before the wait has begun is consumed on entry instead, so a few rounds give
// the waiter time to be inside its wait.
TEST(CWaitableEvent, SetThatEndsATimedWaitStaysPending)
{
    bool sawPending = false;
    for (int round = 0; round < 5 && !sawPending; ++round)
    {
        CWaitableEvent event(false);
        std::thread setter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            event.Set();
        });
        EXPECT_TRUE(event.Wait(60000));
        setter.join();
        sawPending = CEventProbe::IsSet(event);
        if (sawPending)
        {
            EXPECT_TRUE(event.Wait(-1));
            EXPECT_FALSE(CEventProbe::IsSet(event));
        }
    }
    EXPECT_TRUE(sawPending);
}

TEST(CWaitableEvent, SpuriousWakeUpNeitherReleasesNorConsumes)
{
    ExpectSpuriousWakeUpsIgnored<CWaitableEvent>();
}

} // namespace
} // namespace Corvel::System
