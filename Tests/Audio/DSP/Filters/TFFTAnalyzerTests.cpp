/*
 * Feeds sines, noise and silence to a spectrum analyser and checks the decibel curves it
 * publishes. Samples enter one by one or as skipped silence, and completed frames update a
 * smoothed power spectrum. UpdateCurves turns that spectrum into an instant table and a table of
 * held maxima, and returns false when there was nothing to refresh. The tests read both tables by
 * point index, which equals the bin number. Feeding exactly one frame length before an update
 * makes the expected level predictable.
 */
#include "Audio/DSP/Filters/TFFTAnalyzer.h"

#include "Math/LookupTableFunctions.h"
#include "Tests/Audio/DSP/TestSignals.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace Corvel::Audio::DSP::Algorithm {
namespace {

using Analyzer = TFFTAnalyzer<float, double, Math::CDoubleSplineTable>;
using TestSupport::kTwoPi;

// Silent bins are set to exactly this value, so tests can compare with it for equality.
constexpr double kFloor = -200.0;
constexpr std::int32_t kN = 2048;
constexpr double kRate = 44100.0;
// At 2048 points and 44100 Hz this bin lies at about 2153 Hz, well below the 22 kHz top of the
// tables.
constexpr std::int32_t kBin = 100;
// 10 * log10(0.25): the Hann window's coherent gain of 0.5 stays in the reading.
constexpr double kSineLevel = -6.0206;

// The symmetric window sums to (N - 1) / 2, not N / 2: small frames read a little lower.
double SineLevel(std::int32_t frameSize)
{
    // For 64 points the correction is 20 log10(63 / 64) = -0.14 dB. For 2048 points it is only
    // -0.004 dB, so those tests use kSineLevel directly.
    return kSineLevel + 20.0 * std::log10((frameSize - 1.0) / frameSize);
}

// A unit sine centred on bin `bin` of an N-point frame, continuous across calls.
struct CSine
{
    std::int32_t bin = kBin;
    std::int32_t frameSize = kN;
    // The position lives in the struct, so later calls continue the phase and a copied CSine goes
    // on with the same samples.
    std::int64_t t = 0;

    void Feed(Analyzer& analyzer, std::int64_t samples)
    {
        for (std::int64_t i = 0; i < samples; ++i, ++t)
            analyzer.ProcessSample(
                static_cast<float>(std::sin(kTwoPi * bin * static_cast<double>(t) / frameSize)));
    }
};

void FeedZeros(Analyzer& analyzer, std::int64_t samples)
{
    for (std::int64_t i = 0; i < samples; ++i)
        analyzer.ProcessSample(0.0f);
}

double Instant(const Analyzer& analyzer, std::int32_t point)
{
    return analyzer.GetInstantTable().GetTable().GetValue(point);
}

double Maximum(const Analyzer& analyzer, std::int32_t point)
{
    return analyzer.GetMaximumTable().GetTable().GetValue(point);
}

// Floor -200, one frame at a time, no smoothing unless asked.
Analyzer MakeAnalyzer(std::int32_t attack = 0, std::int32_t release = 0)
{
    Analyzer analyzer;
    // The floor is set before Configure so that the tables start out at it.
    analyzer.SetFloor(kFloor);
    // The arguments are frame size, number of overlapping frames, sample rate, attack and release
    // in samples, and the top frequency of the tables.
    analyzer.Configure(kN, 1, kRate, attack, release, 22000.0);
    return analyzer;
}

TEST(TFFTAnalyzer, UnitSineAtBinCentreSettlesAtMinusSixDecibels)
{
    Analyzer analyzer = MakeAnalyzer();
    CSine sine;
    sine.Feed(analyzer, 3 * kN);
    ASSERT_TRUE(analyzer.UpdateCurves());
    EXPECT_NEAR(Instant(analyzer, kBin), kSineLevel, 0.05);
    EXPECT_NEAR(Maximum(analyzer, kBin), kSineLevel, 0.05);
    // Far from the tone the Hann window leaves nothing above the floor.
    EXPECT_LT(Instant(analyzer, kBin + 20), -100.0);
    // Without a new frame nothing changed.
    EXPECT_FALSE(analyzer.UpdateCurves());
}

TEST(TFFTAnalyzer, TableSpansTheTopFrequencyWithOnePointPerBin)
{
    Analyzer analyzer = MakeAnalyzer();
    const auto& table = analyzer.GetInstantTable().GetTable();
    // 2048 * 22000 / 44100 is 1021.68, which rounds to 1022; one more point for bin 0 makes 1023.
    const std::int32_t points = static_cast<std::int32_t>(kN * 22000.0 / kRate + 0.5) + 1;
    ASSERT_EQ(table.GetCount(), points);
    EXPECT_DOUBLE_EQ(table.GetMin(), 0.0);
    // The upper end is 1023 * 44100 / 2047, about 22039 Hz, slightly above the requested top.
    EXPECT_DOUBLE_EQ(table.GetMax(), points * kRate / (kN - 1));
    // Every point and guard starts at the floor.
    for (std::int32_t slot = 0; slot < points + 3; ++slot)
        ASSERT_EQ(table.GetData()[slot], kFloor) << slot;
}

TEST(TFFTAnalyzer, ZeroAttackAndReleaseFollowWithinOneFrame)
{
    Analyzer analyzer = MakeAnalyzer();
    CSine sine;
    sine.Feed(analyzer, kN);
    ASSERT_TRUE(analyzer.UpdateCurves());
    EXPECT_NEAR(Instant(analyzer, kBin), kSineLevel, 0.05);
    FeedZeros(analyzer, kN);
    ASSERT_TRUE(analyzer.UpdateCurves());
    // Without release smoothing one silent frame replaces the spectrum completely, so the reading
    // is the floor itself and not merely near it.
    EXPECT_EQ(Instant(analyzer, kBin), kFloor);
}

TEST(TFFTAnalyzer, ReleaseIsNinetyNinePercentCompleteAfterTheReleaseTime)
{
    // Release of four frames: after four silent frames the power is 1 % of its start,
    // 20 dB below in power decibels.
    Analyzer analyzer = MakeAnalyzer(0, 4 * kN);
    CSine sine;
    sine.Feed(analyzer, kN);
    FeedZeros(analyzer, 4 * kN);
    // One update after five frames is enough, because smoothing runs per completed frame. Each
    // silent frame multiplies the power by 0.01^(1/4), a fall of 5 dB.
    ASSERT_TRUE(analyzer.UpdateCurves());
    EXPECT_NEAR(Instant(analyzer, kBin), kSineLevel - 20.0, 0.05);
}

TEST(TFFTAnalyzer, HeldMaximaNeverFallWithoutPeakDecay)
{
    Analyzer analyzer = MakeAnalyzer();
    CSine sine;
    sine.Feed(analyzer, kN);
    ASSERT_TRUE(analyzer.UpdateCurves());
    const double peak = Maximum(analyzer, kBin);
    for (int frame = 0; frame < 50; ++frame)
    {
        FeedZeros(analyzer, kN);
        ASSERT_TRUE(analyzer.UpdateCurves());
    }
    EXPECT_EQ(Instant(analyzer, kBin), kFloor);
    EXPECT_EQ(Maximum(analyzer, kBin), peak);
}

TEST(TFFTAnalyzer, HeldMaximaFallBySixtyDecibelsPerSecondOfAudio)
{
    // The fall depends on the audio consumed, not on how often the curves are updated.
    for (const std::int32_t framesPerUpdate : {1, 4})
    {
        Analyzer analyzer = MakeAnalyzer();
        // The decay is given in decibels per sample, hence the division by the rate.
        analyzer.SetPeakDecay(60.0 / kRate);
        CSine sine;
        sine.Feed(analyzer, kN);
        ASSERT_TRUE(analyzer.UpdateCurves());
        const double peak = Maximum(analyzer, kBin);
        // 20 is divisible by both update intervals, so both runs consume the same audio.
        constexpr std::int32_t kFrames = 20;
        for (std::int32_t frame = 0; frame < kFrames; frame += framesPerUpdate)
        {
            FeedZeros(analyzer, framesPerUpdate * kN);
            ASSERT_TRUE(analyzer.UpdateCurves());
        }
        // 20 * 2048 / 44100 is 0.929 s, so the maximum must fall by about 55.7 dB.
        const double seconds = kFrames * kN / kRate;
        EXPECT_NEAR(Maximum(analyzer, kBin), peak - 60.0 * seconds, 1e-6) << framesPerUpdate;
    }
}

TEST(TFFTAnalyzer, ResetKeepsTheHeldMaxima)
{
    Analyzer analyzer = MakeAnalyzer();
    CSine sine;
    sine.Feed(analyzer, kN);
    ASSERT_TRUE(analyzer.UpdateCurves());
    analyzer.Reset();
    // No sample came in since the last update; the reset alone makes the curves due for a refresh.
    ASSERT_TRUE(analyzer.UpdateCurves());
    EXPECT_EQ(Instant(analyzer, kBin), kFloor);
    EXPECT_NEAR(Maximum(analyzer, kBin), kSineLevel, 0.05);
}

TEST(TFFTAnalyzer, PhaseDelaysTheFramesAfterAReset)
{
    constexpr std::int32_t n = 64;
    Analyzer analyzer;
    analyzer.SetFloor(kFloor);
    analyzer.SetPhase(0.5);
    analyzer.Configure(n, 1, 8000.0, 0, 0, 4000.0);
    // Any 64 consecutive samples hold four whole cycles, so the delayed start of the frame does
    // not change its level.
    CSine sine{4, n, 0};
    // A phase of 0.5 starts the first frame 32 samples late, so it ends with sample 96. These 95
    // samples leave it one short.
    sine.Feed(analyzer, n + n / 2 - 1);
    ASSERT_TRUE(analyzer.UpdateCurves()); // the configuration changed the tables
    EXPECT_EQ(Instant(analyzer, 4), kFloor);
    sine.Feed(analyzer, 1);
    ASSERT_TRUE(analyzer.UpdateCurves());
    EXPECT_NEAR(Instant(analyzer, 4), SineLevel(n), 0.01);
}

TEST(TFFTAnalyzer, PointsAboveNyquistStayAtTheFloor)
{
    // 8 kHz with a 22 kHz top: more points than bins.
    constexpr std::int32_t n = 64;
    Analyzer analyzer;
    analyzer.SetFloor(kFloor);
    analyzer.Configure(n, 1, 8000.0, 0, 0, 22000.0);
    const std::int32_t points = analyzer.GetInstantTable().GetTable().GetCount();
    // 64 * 22000 / 8000 is 176, plus one point for bin 0. Only points 0 to 32 have a bin behind
    // them.
    ASSERT_EQ(points, 177);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (std::int32_t i = 0; i < 4 * n; ++i)
        analyzer.ProcessSample(noise(random));
    ASSERT_TRUE(analyzer.UpdateCurves());
    for (std::int32_t j = 0; j <= n / 2; ++j)
        EXPECT_GT(Instant(analyzer, j), -100.0) << j;
    for (std::int32_t j = n / 2 + 1; j < points; ++j)
    {
        EXPECT_EQ(Instant(analyzer, j), kFloor) << j;
        EXPECT_EQ(Maximum(analyzer, j), kFloor) << j;
    }
}

TEST(TFFTAnalyzer, ChangingOnlyTheFrameCountKeepsTheSmoothedSpectrum)
{
    Analyzer analyzer = MakeAnalyzer();
    CSine sine;
    sine.Feed(analyzer, kN);
    ASSERT_TRUE(analyzer.UpdateCurves());
    analyzer.Configure(kN, 3, kRate, 0, 0, 22000.0);
    // The new configuration makes an update due without a new frame, and the reading shows that
    // the spectrum survived it.
    ASSERT_TRUE(analyzer.UpdateCurves());
    EXPECT_NEAR(Instant(analyzer, kBin), kSineLevel, 0.05);
    // Frames restart at 0, N/3 and 2N/3 late, whatever the phase.
    sine.Feed(analyzer, kN - 1);
    EXPECT_FALSE(analyzer.UpdateCurves());
    sine.Feed(analyzer, 1);
    EXPECT_TRUE(analyzer.UpdateCurves());
}

TEST(TFFTAnalyzer, ChangingTheFrameSizeResetsAndCopiesInstantIntoMaximum)
{
    Analyzer analyzer = MakeAnalyzer();
    CSine sine;
    sine.Feed(analyzer, kN);
    ASSERT_TRUE(analyzer.UpdateCurves());
    FeedZeros(analyzer, kN);
    ASSERT_TRUE(analyzer.UpdateCurves());
    ASSERT_EQ(Instant(analyzer, kBin), kFloor);
    // The two tables must differ at this point, otherwise the copy made by Configure could not be
    // seen.
    ASSERT_NEAR(Maximum(analyzer, kBin), kSineLevel, 0.05);

    // Twice the size at twice the rate: same point count, so the tables are not rebuilt.
    const std::int32_t points = analyzer.GetInstantTable().GetTable().GetCount();
    analyzer.Configure(2 * kN, 1, 2 * kRate, 0, 0, 22000.0);
    ASSERT_EQ(analyzer.GetInstantTable().GetTable().GetCount(), points);
    // This is read before UpdateCurves, so the maximum was overwritten by Configure itself.
    EXPECT_EQ(Maximum(analyzer, kBin), kFloor);
    ASSERT_TRUE(analyzer.UpdateCurves());
    EXPECT_EQ(Instant(analyzer, kBin), kFloor);
}

TEST(TFFTAnalyzer, SkipSilenceLeavesTablesAndSpectrumAlone)
{
    Analyzer analyzer = MakeAnalyzer();
    CSine sine;
    sine.Feed(analyzer, kN);
    ASSERT_TRUE(analyzer.UpdateCurves());
    // The length spans more than ten frames, yet none of them may count as a new frame, since the
    // update below must return false.
    analyzer.SkipSilence(10 * kN + 123);
    EXPECT_FALSE(analyzer.UpdateCurves());
    // A forced update reads the smoothed spectrum the silence left alone.
    analyzer.SetFloor(kFloor + 1.0);
    ASSERT_TRUE(analyzer.UpdateCurves());
    EXPECT_NEAR(Instant(analyzer, kBin), kSineLevel, 0.05);
}

TEST(TFFTAnalyzer, SkipSilenceAdvancesFramesLikeSilentSamples)
{
    // From a silent start both analysers see the same frames: skipped samples must
    // move and clear the overlapping frames exactly as fed zeros do.
    for (const std::int32_t skipped : {1, 700, 2048, 5 * kN + 17})
    {
        Analyzer skipping;
        Analyzer feeding;
        for (Analyzer* analyzer : {&skipping, &feeding})
        {
            analyzer->SetFloor(kFloor);
            analyzer->SetPhase(0.3);
            analyzer->Configure(kN, 3, kRate, 0, 0, 22000.0);
        }
        skipping.SkipSilence(skipped);
        FeedZeros(feeding, skipped);
        CSine a;
        CSine b;
        // More than one frame of signal follows, so frames that were under way during the silence
        // are completed and compared too.
        a.Feed(skipping, kN + 333);
        b.Feed(feeding, kN + 333);
        ASSERT_TRUE(skipping.UpdateCurves());
        ASSERT_TRUE(feeding.UpdateCurves());
        const std::int32_t points = skipping.GetInstantTable().GetTable().GetCount();
        for (std::int32_t j = 0; j < points; ++j)
            ASSERT_EQ(Instant(skipping, j), Instant(feeding, j)) << skipped << " " << j;
    }
}

TEST(TFFTAnalyzer, ThresholdsHideQuietBins)
{
    // The Hann window puts a quarter of the power into each neighbour bin: -12 dB.
    {
        Analyzer analyzer = MakeAnalyzer();
        CSine sine;
        sine.Feed(analyzer, kN);
        ASSERT_TRUE(analyzer.UpdateCurves());
        EXPECT_NEAR(Instant(analyzer, kBin + 1), kSineLevel - 6.02, 0.1);
    }
    {
        // 99 % of the way from the floor to the peak lies near -8 dB.
        Analyzer analyzer = MakeAnalyzer();
        // The limit is -200 + 0.99 * 193.98 = -7.96 dB: the tone at -6.02 dB passes, its neighbour
        // at -12.04 dB drops to the floor.
        analyzer.SetRelativeThreshold(0.99);
        CSine sine;
        sine.Feed(analyzer, kN);
        ASSERT_TRUE(analyzer.UpdateCurves());
        EXPECT_NEAR(Instant(analyzer, kBin), kSineLevel, 0.05);
        EXPECT_EQ(Instant(analyzer, kBin + 1), kFloor);
    }
    {
        Analyzer analyzer = MakeAnalyzer();
        // This threshold lies above the tone's reading, so even the peak bin is hidden.
        analyzer.SetAbsoluteThreshold(Corvel::Math::FunctionsLibrary::FromdB(2.0 * -3.0));
        CSine sine;
        sine.Feed(analyzer, kN);
        ASSERT_TRUE(analyzer.UpdateCurves());
        EXPECT_EQ(Instant(analyzer, kBin), kFloor);
    }
}

TEST(TFFTAnalyzer, CopyCarriesOnLikeTheOriginal)
{
    Analyzer original = MakeAnalyzer(kN, 3 * kN);
    original.Configure(kN, 2, kRate, kN, 3 * kN, 22000.0);
    CSine sine;
    // Stopping 500 samples past a frame leaves frames partly filled, so the copy has to take over
    // their contents and positions as well as the smoothed spectrum.
    sine.Feed(original, kN + 500);
    Analyzer copy(original);
    // The generator is copied too, so both analysers receive identical samples and the results can
    // be compared exactly.
    CSine sineCopy = sine;
    sine.Feed(original, 2 * kN);
    sineCopy.Feed(copy, 2 * kN);
    ASSERT_TRUE(original.UpdateCurves());
    ASSERT_TRUE(copy.UpdateCurves());
    for (std::int32_t j = 0; j < original.GetInstantTable().GetTable().GetCount(); ++j)
    {
        ASSERT_EQ(Instant(original, j), Instant(copy, j)) << j;
        ASSERT_EQ(Maximum(original, j), Maximum(copy, j)) << j;
    }
}

TEST(TFFTAnalyzer, OutOfContractSizesAreIgnored)
{
    Analyzer analyzer;
    // A size of 0, a size that is no power of two and a rate of 0 are each refused, which leaves
    // the frame size at 0. The sample calls below must then cope with an analyser that has no
    // frames.
    analyzer.Configure(0, 1, kRate, 0, 0, 22000.0);
    analyzer.Configure(1000, 1, kRate, 0, 0, 22000.0);
    analyzer.Configure(1024, 1, 0.0, 0, 0, 22000.0);
    EXPECT_EQ(analyzer.GetFrameSize(), 0);
    analyzer.ProcessSample(1.0f);
    analyzer.SkipSilence(100);
}

TEST(TFFTAnalyzer, ProcessingAllocatesNothing)
{
    Analyzer analyzer = MakeAnalyzer(100, 1000);
    analyzer.Configure(kN, 4, kRate, 100, 1000, 22000.0);
    CSine sine;
    sine.Feed(analyzer, kN);
    // Counting starts after set-up and a first frame, so it covers only running work: more frames,
    // updates, skipped silence and a reset.
    Corvel::Test::CAllocationCounter counter;
    sine.Feed(analyzer, 3 * kN);
    analyzer.UpdateCurves();
    analyzer.SkipSilence(5000);
    analyzer.Reset();
    analyzer.UpdateCurves();
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
} // namespace Corvel::Audio::DSP::Algorithm
