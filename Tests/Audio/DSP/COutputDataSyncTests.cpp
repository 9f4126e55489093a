/*
 * Checks a sample counter that reports when the next refresh is due. The tests set a refresh rate
 * and a sample rate, feed in sample counts and query IsSyncDue, so the period derived from the two
 * rates is observed from outside and never read directly. ResetCounter starts a new period, and
 * until the first reset after a rate change a refresh counts as due.
 */
#include "Audio/DSP/COutputDataSync.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace Corvel::Audio::DSP {
namespace {

// The period shows as the first count after a reset at which a refresh is due.
void ExpectPeriod(COutputDataSync& sync, std::int32_t period)
{
    sync.ResetCounter();
    sync.AddSamples(period - 1);
    EXPECT_FALSE(sync.IsSyncDue());
    sync.AddSamples(1);
    EXPECT_TRUE(sync.IsSyncDue());
}

// The period is 48000 / 50 = 960 samples. Block 1 is due because nothing was reset since the rates
// were set; after that, one block gives 512 (not due) and two give 1024 (due), hence blocks 3 and
// 5.
TEST(COutputDataSyncTest, FiftyPerSecondAt48kIsDueAfterBlocksOneThreeAndFive)
{
    COutputDataSync sync;
    sync.SetRefreshRate(50.0);
    sync.SetSampleRate(48000.0);
    EXPECT_EQ(sync.GetRefreshRate(), 50.0);
    EXPECT_TRUE(sync.IsSyncDue());

    std::vector<int> dueBlocks;
    for (int block = 1; block <= 6; ++block)
    {
        sync.AddSamples(512);
        if (sync.IsSyncDue())
        {
            dueBlocks.push_back(block);
            sync.ResetCounter();
        }
    }
    EXPECT_EQ(dueBlocks, (std::vector<int>{1, 3, 5}));
    ExpectPeriod(sync, 960);
}

TEST(COutputDataSyncTest, PeriodIsTruncated)
{
    const struct
    {
        double sampleRate;
        double refreshRate;
        // 48000 / 70 is 685.71, so rounding to nearest would give 686 and fail; the two 44100
        // cases divide exactly.
        std::int32_t period;
    } cases[] = {{44100.0, 50.0, 882}, {44100.0, 60.0, 735}, {48000.0, 70.0, 685}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.refreshRate);
        COutputDataSync sync;
        sync.SetSampleRate(c.sampleRate);
        sync.SetRefreshRate(c.refreshRate);
        ExpectPeriod(sync, c.period);
    }
}

TEST(COutputDataSyncTest, ZeroRatesMakeEveryBlockDue)
{
    COutputDataSync noRefresh;
    noRefresh.SetSampleRate(48000.0);
    noRefresh.ResetCounter();
    EXPECT_TRUE(noRefresh.IsSyncDue());

    COutputDataSync noSampleRate;
    noSampleRate.SetRefreshRate(50.0);
    noSampleRate.ResetCounter();
    EXPECT_TRUE(noSampleRate.IsSyncDue());
}

TEST(COutputDataSyncTest, NewSampleRateMakesTheNextCheckDue)
{
    COutputDataSync sync;
    sync.SetRefreshRate(50.0);
    sync.SetSampleRate(48000.0);
    sync.ResetCounter();
    sync.AddSamples(10);
    EXPECT_FALSE(sync.IsSyncDue());
    // With 10 samples counted against a period of 882, the count cannot explain the due state; the
    // rate change itself must cause it.
    sync.SetSampleRate(44100.0);
    EXPECT_TRUE(sync.IsSyncDue());
    ExpectPeriod(sync, 882);
}

// Rates far outside the usual range must neither overflow the period nor let a counter
// that nobody resets wrap round to "not due".
TEST(COutputDataSyncTest, ExtremeRatesAndLongCountsSaturate)
{
    const std::int32_t maxCount = std::numeric_limits<std::int32_t>::max();

    COutputDataSync tinyRate;
    tinyRate.SetSampleRate(48000.0);
    tinyRate.SetRefreshRate(1e-9);
    tinyRate.ResetCounter();
    // 48000 / 1e-9 is 4.8e13, far above the int32 maximum, so the period has to be clamped to that
    // maximum. One sample short of it is not due, and the next add must stop at the maximum.
    tinyRate.AddSamples(maxCount - 1);
    EXPECT_FALSE(tinyRate.IsSyncDue());
    tinyRate.AddSamples(maxCount);
    EXPECT_TRUE(tinyRate.IsSyncDue());

    COutputDataSync notANumber;
    notANumber.SetSampleRate(48000.0);
    notANumber.SetRefreshRate(std::numeric_limits<double>::quiet_NaN());
    notANumber.ResetCounter();
    EXPECT_TRUE(notANumber.IsSyncDue());

    COutputDataSync neverReset;
    neverReset.SetRefreshRate(50.0);
    neverReset.SetSampleRate(48000.0);
    // The four adds sum to 2^33 - 4, which would wrap to -4 in 32 bits and look far short of the
    // 960-sample period.
    for (int block = 0; block < 4; ++block)
        neverReset.AddSamples(maxCount);
    EXPECT_TRUE(neverReset.IsSyncDue());
}

} // namespace
} // namespace Corvel::Audio::DSP
