#include "System/CPreciseCPUWatch.h"

#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <time.h>

namespace Corvel::System {
namespace {

std::uint64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

TEST(CPreciseCPUWatchTests, NewWatchIsClearedWithANanosecondTimeBase)
{
    const CPreciseCPUWatch watch;
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetStartTicks(), 0u);
    EXPECT_EQ(watch.GetStopTicks(), 0u);
    EXPECT_EQ(watch.GetNumerator(), 1u);
    EXPECT_EQ(watch.GetDenominator(), 1u);
    EXPECT_EQ(watch.GetElapsedTicks(), 0u);
}

TEST(CPreciseCPUWatchTests, MeasuresBetweenStartAndStopOnTheMonotonicClock)
{
    CPreciseCPUWatch watch;
    const std::uint64_t before = MonotonicNanoseconds();
    {
        Corvel::Test::CAllocationCounter counter;
        watch.Start();
        EXPECT_TRUE(watch.IsRunning());
        watch.Stop();
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    const std::uint64_t after = MonotonicNanoseconds();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_GE(watch.GetStartTicks(), before);
    EXPECT_LE(watch.GetStopTicks(), after);
    EXPECT_LE(watch.GetStartTicks(), watch.GetStopTicks());

    // Once stopped the reading is frozen; the formula is ticks * num / (den * 1e6).
    const std::uint64_t elapsed = watch.GetElapsedTicks();
    EXPECT_EQ(elapsed, watch.GetStopTicks() - watch.GetStartTicks());
    EXPECT_DOUBLE_EQ(watch.GetElapsedMilliseconds(), static_cast<double>(elapsed) / 1e6);

    const std::uint64_t stop = watch.GetStopTicks();
    watch.Stop();
    EXPECT_EQ(watch.GetStopTicks(), stop) << "stopping a stopped watch changes nothing";

    watch.Start();
    EXPECT_EQ(watch.GetStopTicks(), stop) << "starting keeps the last stop";
    const std::uint64_t first = watch.GetElapsedTicks();
    const std::uint64_t second = watch.GetElapsedTicks();
    EXPECT_LE(first, second) << "a running watch reads up to now";
}

} // namespace
} // namespace Corvel::System
