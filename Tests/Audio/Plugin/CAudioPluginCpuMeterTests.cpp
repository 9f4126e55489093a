/*
 * Drives the CPU meter with a clock that moves only on request and checks the smoothed load, the
 * peak with its hold and release, and the conditions under which nothing is measured. A block is
 * measured by starting, advancing the clock and ending with the block's length and sample rate;
 * its load is the elapsed time divided by the block's duration. The meter must be enabled and
 * connected for the loads to move. The last test reads the loads from one thread while another
 * measures.
 */
#include "Audio/Plugin/CAudioPluginCpuMeter.h"

#include "System/IMonotonicClock.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

namespace Corvel::Audio::Plugin
{
namespace
{

// Ticks of 125/3 ns, a time base other than 1/1, moved only by the test.
class CTickClock : public System::IMonotonicClock
{
public:
    std::uint64_t GetTime() override { return m_Now; }
    void GetTimebase(std::uint32_t& numerator, std::uint32_t& denominator) override
    {
        // One tick lasts 125/3 ns, so 24 ticks make a microsecond. A meter that took ticks for
        // nanoseconds, or swapped the two numbers, would miss the expected loads.
        numerator = 125;
        denominator = 3;
    }
    void Wait(System::CWaitableEvent&, std::int32_t) override {}

    void Advance(std::uint64_t ticks) { m_Now += ticks; }
    static std::uint64_t FromNanoseconds(double ns)
    {
        // Rounds to the nearest tick: 5.33e6 ns becomes 127920 ticks.
        return static_cast<std::uint64_t>(std::llround(ns * 3.0 / 125.0));
    }

private:
    std::uint64_t m_Now = 1000;
};

constexpr std::int32_t kMeterBlock = 512;
constexpr double kMeterRate = 48000.0;
// 512 / 48000 s is about 10.67 ms or 256000 ticks, so 128000 ticks are exactly half a block and
// bring no rounding error into the load.
constexpr double kBlockSeconds = kMeterBlock / kMeterRate;
// 5.33 ms, half of a 512-sample block at 48 kHz.
const std::uint64_t kHalfBlockTicks = 128000;

struct MeterFixture : ::testing::Test
{
    // Declared before the meter, which is given its address, so the clock is built first and
    // destroyed last.
    CTickClock clock;
    CAudioPluginCpuMeter meter{true, &clock};

    MeterFixture() { meter.SetConnected(true); }

    void RunBlock(std::uint64_t ticks, std::int32_t n = kMeterBlock, double rate = kMeterRate)
    {
        meter.StartMeasurement();
        clock.Advance(ticks);
        meter.EndAudioBlock(n, rate);
    }
    void RunBlocks(std::int64_t count, std::uint64_t ticks, std::int32_t n = kMeterBlock,
                   double rate = kMeterRate)
    {
        for (std::int64_t i = 0; i < count; ++i)
            RunBlock(ticks, n, rate);
    }
};

TEST_F(MeterFixture, BlockTakingHalfItsDurationReadsHalfLoad)
{
    // 5.33 ms as the host would see it, not the exact half.
    RunBlock(CTickClock::FromNanoseconds(5.33e6));
    // 127920 of 256000 ticks is a load of 0.4997, hence the wide tolerance. The peak is read
    // because it takes on the block's load at once, while the smoothed load has barely started to
    // rise.
    EXPECT_NEAR(meter.GetMaxLoad(), 0.5, 1e-3);

    // 3000 blocks last 32 s, about 49 time constants, after which the distance to 0.5 is far below
    // the tolerance.
    RunBlocks(3000, kHalfBlockTicks);
    EXPECT_NEAR(meter.GetLoad(), 0.5, 1e-9);
    EXPECT_NEAR(meter.GetMaxLoad(), 0.5, 1e-9);
}

TEST_F(MeterFixture, SmoothedLoadApproachesWithTimeConstantOfAboutSixtyFiveHundredths)
{
    // After k blocks of load 0.5 from 0: 0.5 * (1 - exp(-k b / tau)).
    for (std::int64_t k : {1, 30, 61, 200})
    {
        // Each k gets a new meter, because the formula holds only when smoothing starts from 0.
        CTickClock freshClock;
        CAudioPluginCpuMeter fresh(true, &freshClock);
        fresh.SetConnected(true);
        for (std::int64_t i = 0; i < k; ++i)
        {
            fresh.StartMeasurement();
            freshClock.Advance(kHalfBlockTicks);
            fresh.EndAudioBlock(kMeterBlock, kMeterRate);
        }
        // Solves the formula above for tau. The expected 1.5 / ln 10 is about 0.6514 s, the time
        // constant of a fall by ten in 1.5 s, and the result must be the same for each k.
        const double tau = -static_cast<double>(k) * kBlockSeconds / std::log(1.0 - fresh.GetLoad() / 0.5);
        EXPECT_NEAR(tau, 1.5 / std::log(10.0), 1e-9) << k << " blocks";
        EXPECT_NEAR(tau, 0.65, 0.005) << k << " blocks";
    }
}

TEST_F(MeterFixture, SmoothedLoadFallsByTenInOneAndAHalfSeconds)
{
    // 480 samples at 48 kHz: 150 blocks make 1.5 s.
    const std::uint64_t halfOf480 = CTickClock::FromNanoseconds(5e6);
    RunBlocks(3000, halfOf480, 480);
    ASSERT_NEAR(meter.GetLoad(), 0.5, 1e-9);
    // The clock stands still during these blocks, so their load is 0 and only the decay is seen.
    RunBlocks(150, 0, 480);
    EXPECT_NEAR(meter.GetLoad(), 0.05, 1e-9);
}

TEST_F(MeterFixture, PeakHoldsTwoSecondsThenFallsByTenOverSixSeconds)
{
    RunBlock(kHalfBlockTicks);
    ASSERT_DOUBLE_EQ(meter.GetMaxLoad(), 0.5);

    // The peak falls towards the current load, not towards 0.
    const std::uint64_t tenthTicks = CTickClock::FromNanoseconds(kBlockSeconds * 0.1 * 1e9);
    // 2 s are 187.5 blocks, and the hold covers the 187 whole ones after the block that set the
    // peak.
    RunBlocks(187, tenthTicks);
    EXPECT_DOUBLE_EQ(meter.GetMaxLoad(), 0.5) << "held for 2 s of blocks";
    RunBlock(tenthTicks);
    EXPECT_LT(meter.GetMaxLoad(), 0.5) << "released after 187 blocks";

    // 6 s are 562.5 blocks, rounded down to 562. One release block has already run, so these make
    // 561 and the next one completes the fall: the excess of 0.4 over the current load 0.1 shrinks
    // to 0.04, and the peak reads 0.14.
    RunBlocks(560, tenthTicks);
    EXPECT_GT(meter.GetMaxLoad(), 0.1 + 0.4 * 0.1 + 1e-6);
    RunBlock(tenthTicks);
    EXPECT_NEAR(meter.GetMaxLoad(), 0.1 + 0.4 * 0.1, 1e-9) << "a tenth of the excess after 562 blocks";
}

TEST_F(MeterFixture, HigherLoadRestartsTheHold)
{
    RunBlock(kHalfBlockTicks);
    // 187 of these blocks are held and the other 113 release the peak. The load of 0.5 that
    // follows is thus above the fallen peak and starts a new hold of full length.
    RunBlocks(300, 0); // into the release
    const double released = meter.GetMaxLoad();
    ASSERT_LT(released, 0.5);

    RunBlock(kHalfBlockTicks);
    EXPECT_DOUBLE_EQ(meter.GetMaxLoad(), 0.5);
    RunBlocks(187, 0);
    EXPECT_DOUBLE_EQ(meter.GetMaxLoad(), 0.5);
}

TEST_F(MeterFixture, DecayingPeakReachesExactlyZero)
{
    // Below 2^-1021 a factor close to 1 rounds back to the same value; the peak must
    // not stick there.
    RunBlock(kHalfBlockTicks);
    // The release divides the peak by ten every 562 blocks. 170000 blocks take it down about 302
    // decades, still within the normal range of a double; the next 10000 add almost 18 more and
    // pass the smallest normal value near 2.2e-308.
    RunBlocks(187 + 170000, 0);
    EXPECT_GT(meter.GetMaxLoad(), 0.0);
    RunBlocks(10000, 0);
    EXPECT_EQ(meter.GetMaxLoad(), 0.0);
}

TEST_F(MeterFixture, TimeAfterTheMeasurementStoppedDoesNotCount)
{
    meter.StartMeasurement();
    clock.Advance(kHalfBlockTicks);
    // Fixes the elapsed time at half a block. If EndAudioBlock read the clock again, it would see
    // six half blocks, a load of 3.
    meter.StopMeasurement();
    clock.Advance(kHalfBlockTicks * 5);
    meter.EndAudioBlock(kMeterBlock, kMeterRate);
    EXPECT_NEAR(meter.GetMaxLoad(), 0.5, 1e-9);
}

TEST(CAudioPluginCpuMeter, LeavesTheLoadsAloneWhenItMustNotMeasure)
{
    struct Case
    {
        const char* name;
        bool enabled;
        bool connected;
        std::int32_t n;
        double rate;
    };
    // Each row breaks one condition and leaves the rest valid. A rate that is not a number needs
    // its own row because comparisons such as rate <= 0 are false for it, and an infinite rate
    // would give a block of length 0 to divide by.
    const Case cases[] = {
        {"meter off", false, true, kMeterBlock, kMeterRate},
        {"no viewer", true, false, kMeterBlock, kMeterRate},
        {"empty block", true, true, 0, kMeterRate},
        {"negative block", true, true, -512, kMeterRate},
        {"rate 0", true, true, kMeterBlock, 0.0},
        {"negative rate", true, true, kMeterBlock, -kMeterRate},
        {"rate not a number", true, true, kMeterBlock, std::numeric_limits<double>::quiet_NaN()},
        {"infinite rate", true, true, kMeterBlock, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases)
    {
        CTickClock clock;
        CAudioPluginCpuMeter meter(c.enabled, &clock);
        meter.SetConnected(c.connected);
        for (int i = 0; i < 50; ++i)
        {
            meter.StartMeasurement();
            clock.Advance(kHalfBlockTicks);
            meter.EndAudioBlock(c.n, c.rate);
        }
        EXPECT_EQ(meter.GetLoad(), 0.0) << c.name;
        EXPECT_EQ(meter.GetMaxLoad(), 0.0) << c.name;
    }
}

TEST_F(MeterFixture, MeasuringAllocatesNothing)
{
    // Created after the fixture has built and connected the meter, so only the work done per block
    // is counted.
    Corvel::Test::CAllocationCounter counter;
    RunBlocks(10, kHalfBlockTicks);
    RunBlocks(10, kHalfBlockTicks, 256); // a new block length
    EXPECT_EQ(counter.GetCount(), 0u);
}

TEST(CAudioPluginCpuMeter, LoadsAreReadWhileTheAudioThreadMeasures)
{
    CTickClock clock;
    CAudioPluginCpuMeter meter(true, &clock);
    meter.SetConnected(true);
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            for (int i = 0; i < 20000; ++i)
            {
                meter.StartMeasurement();
                // Loads alternate between 0.5 and 0, so the smoothed load settles near 0.25, while
                // every second block renews the peak at 0.5.
                clock.Advance(i % 2 == 0 ? kHalfBlockTicks : 0);
                meter.EndAudioBlock(kMeterBlock, kMeterRate);
            }
            done.store(true);
        });
    bool inRange = true;
    while (!done.load())
    {
        // Connecting again during the run puts this call, too, alongside the measuring thread.
        meter.SetConnected(true);
        const double load = meter.GetLoad();
        const double peak = meter.GetMaxLoad();
        inRange = inRange && load >= 0.0 && load <= 0.5 && peak >= 0.0 && peak <= 0.5;
    }
    // The final readings need all 20000 blocks finished, and a std::thread that is still joinable
    // when destroyed ends the program.
    audio.join();
    EXPECT_TRUE(inRange);
    EXPECT_NEAR(meter.GetLoad(), 0.25, 0.01);
    EXPECT_NEAR(meter.GetMaxLoad(), 0.5, 0.01);
}

} // namespace
} // namespace Corvel::Audio::Plugin
