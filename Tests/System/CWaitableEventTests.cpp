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

// A Set that ends a timed wait stays pending for the next Wait. The setter waits
// until the waiter is inside its wait: a Set before that is consumed on entry.
TEST(CWaitableEvent, SetThatEndsATimedWaitStaysPending)
{
    CWaitableEvent event(false);
    std::thread setter([&] {
        while (!CEventProbe::HasWaiter(event))
            std::this_thread::yield();
        event.Set();
    });
    EXPECT_TRUE(event.Wait(60000));
    setter.join();
    EXPECT_TRUE(CEventProbe::IsSet(event));
    EXPECT_TRUE(event.Wait(-1));
    EXPECT_FALSE(CEventProbe::IsSet(event));
}

TEST(CWaitableEvent, SpuriousWakeUpNeitherReleasesNorConsumes)
{
    ExpectSpuriousWakeUpsIgnored<CWaitableEvent>();
}

} // namespace
} // namespace Corvel::System
