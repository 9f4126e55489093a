/*
 * Exercises a filter that mixes its input with a delayed copy of itself, from the delay and the
 * frequency response to ramps, channel layouts, cloning and allocation. Settled supplies most of
 * the filters, already resting on their target delay, and the tests then either measure a steady
 * sine through SineGain or compare blocks sample by sample. A later SetParams without a reset
 * starts a glide of the delay, which the filter carries on from one block to the next.
 */
#include "PluginsFilters/CBodyCombFilter.h"

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Tests/Audio/DSP/Filters/SingleParamRamp.h"
#include "Tests/Audio/DSP/Filters/WorkRecordTestSupport.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/PluginsFilters/StrumfoldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

namespace PluginsFilters {
namespace {

using namespace Corvel::Audio::DSP;
using TestSupport::CTestAudioBuffers;
using TestSupport::SetUpWithDefaults;
using TestHelpers::Block;
using TestHelpers::kTwoPi;

// Passes all three parameters at once: index 0 is the thickness, 1 the amount and 2 the phase,
// each marked dirty along with its value. The target delay changes immediately, but the current
// delay stays where it is until samples are processed or the filter is reset.
void SetParams(IFilter& filter, double thickness, double amount, double phase)
{
    CFilterProperties properties;
    properties.SetSizeFromFilter(filter);
    const double values[] = {thickness, amount, phase};
    for (std::int32_t i = 0; i < 3; ++i)
    {
        properties.GetParamsValues().SetValue(i, values[i]);
        properties.GetDirtyFlags(kParamsKind).GetAt(i).SetDirty();
    }
    filter.SetInputParams(properties);
}

// A filter set up at fs with the given values in force and the delay settled on them.
std::unique_ptr<CBodyCombFilter> Settled(double fs, double thickness, double amount, double phase,
                                         std::int32_t channels = 1, std::int32_t block = 4096)
{
    auto filter = std::make_unique<CBodyCombFilter>(channels);
    SetUpWithDefaults(*filter, block, fs);
    SetParams(*filter, thickness, amount, phase);
    // The reset has to follow the parameters. Done earlier, it would settle the delay on the
    // default thickness, and the first block would glide towards the requested one.
    filter->Reset();
    return filter;
}

// Steady-state amplitude of the output for a unit sine of angular step w.
double SineGain(CBodyCombFilter& filter, double w)
{
    constexpr std::int32_t kLength = 4096;
    CTestAudioBuffers in(1, kLength);
    CTestAudioBuffers out(1, kLength);
    for (std::int32_t t = 0; t < kLength; ++t)
        in.At(0, t) = static_cast<float>(std::sin(w * t));
    filter.ProcessNoSilenceCheck(Block(in, out, kLength));
    // Least-squares fit of a sin + b cos over the second half.
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    // Starting at sample 2048 keeps the start-up, while the delay line is still filling, out of
    // the sums.
    for (std::int32_t t = kLength / 2; t < kLength; ++t)
    {
        const double s = std::sin(w * t), c = std::cos(w * t), y = out.At(0, t);
        ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c;
    }
    // Solves the two normal equations by Cramer's rule; the hypotenuse of both coefficients is the
    // amplitude whatever the phase shift. The mixed sum sc is needed because the window rarely
    // holds a whole number of periods, so sine and cosine are not quite orthogonal. A step w that
    // is a multiple of pi must not be passed, since the sine then vanishes and takes the
    // determinant with it.
    const double det = ss * cc - sc * sc;
    return std::hypot((ys * cc - yc * sc) / det, (yc * ss - ys * sc) / det);
}

TEST(CBodyCombFilter, ThicknessSetsTheDelayAndTheTail)
{
    // The delay in samples is thickness * fs / 170000, so 10 * 44100 / 170000 = 2.594118. The
    // expected tail is the whole part of it, here 2.
    struct
    {
        double thickness, delay;
        std::int32_t tail;
    } const cases[] = {{10.0, 2.594118, 2}, {100.0, 25.941176, 25}};
    for (const auto& c : cases)
    {
        auto filter = Settled(44100.0, c.thickness, 50.0, 0.0);
        EXPECT_NEAR(filter->GetTargetDelay(), c.delay, 1e-6);
        // A reset snaps the delay onto its target.
        EXPECT_EQ(filter->GetCurrentDelay(), filter->GetTargetDelay());
        EXPECT_EQ(filter->GetTailLength(), c.tail);
    }
}

TEST(CBodyCombFilter, LinesHoldTheThickestBodyInAPowerOfTwo)
{
    // With a thickness of 100 the delays are about 25.9, 28.2, 56.5, 112.9, 9.4 and 0.47 samples.
    // Each size is the smallest power of two with room for both samples an interpolated read
    // needs, which is why even 0.47 samples take a line of 2.
    struct
    {
        double fs;
        std::uint32_t size;
    } const cases[] = {{44100.0, 32}, {48000.0, 32}, {96000.0, 64}, {192000.0, 128}, {16000.0, 16}, {800.0, 2}};
    for (const auto& c : cases)
    {
        CBodyCombFilter filter(2);
        SetUpWithDefaults(filter, 64, c.fs);
        EXPECT_EQ(filter.GetLineSize(0), c.size) << c.fs;
        EXPECT_EQ(filter.GetLineSize(1), c.size) << c.fs;
    }
}

TEST(CBodyCombFilter, NoAmountPassesTheInputUnchanged)
{
    auto filter = Settled(48000.0, 37.0, 0.0, 1.0, 2);
    CTestAudioBuffers in(2, 512);
    CTestAudioBuffers out(2, 512);
    for (std::int32_t t = 0; t < 512; ++t)
        in.At(0, t) = static_cast<float>(std::sin(0.3 * t)), in.At(1, t) = static_cast<float>(std::cos(0.7 * t));
    filter->ProcessNoSilenceCheck(Block(in, out, 512));
    // The comparison is exact, so with an amount of 0 neither the delayed copy nor the phase
    // setting may leave a rounding error in the output.
    EXPECT_EQ(out.Raw(), in.Raw());
}

// At 85 kHz a 20 mm body delays by exactly 10 samples: the first notch lies at 4250 Hz.
TEST(CBodyCombFilter, FullAmountCancelsTheFirstNotchAndPhaseReversesIt)
{
    // The sine has a period of 85000 / 4250 = 20 samples, so a delay of 10 brings the copy back
    // half a period late. Adding equal halves then gives silence, and subtracting them gives the
    // full amplitude.
    const double notch = kTwoPi * 4250.0 / 85000.0;
    auto off = Settled(85000.0, 20.0, 100.0, 0.0);
    auto on = Settled(85000.0, 20.0, 100.0, 1.0);
    EXPECT_LT(SineGain(*off, notch), 1e-6);
    EXPECT_NEAR(SineGain(*on, notch), 1.0, 1e-6);
    // Between the notches the roles swap: at twice the notch frequency the copies add.
    EXPECT_NEAR(SineGain(*Settled(85000.0, 20.0, 100.0, 0.0), 2.0 * notch), 1.0, 1e-6);
    EXPECT_LT(SineGain(*Settled(85000.0, 20.0, 100.0, 1.0), 2.0 * notch), 1e-6);
}

// A fractional delay reads between two samples by linear interpolation.
TEST(CBodyCombFilter, FractionalDelayFollowsTheInterpolatedCombResponse)
{
    const double fs = 44100.0;
    for (const double phase : {0.0, 1.0})
        for (const double frequency : {1000.0, 8500.0, 15000.0})
        {
            auto filter = Settled(fs, 10.0, 100.0, phase);
            const double d = 10.0 * fs / 170000.0;
            const double e = std::floor(d), f = d - e, w = kTwoPi * frequency / fs;
            // The delay of 2.594 samples splits into e = 2 and f = 0.594, so the copy is 0.406 of
            // the sample two steps back plus 0.594 of the one three steps back. At full amount
            // input and copy weigh 0.5 each, and phase 1 turns the sign of the copy.
            const std::complex<double> delayed =
                std::polar(1.0, -w * e) * ((1.0 - f) + f * std::polar(1.0, -w));
            const double expected = std::abs(0.5 + (phase == 0.0 ? 0.5 : -0.5) * delayed);
            EXPECT_NEAR(SineGain(*filter, w), expected, 2e-3) << phase << " " << frequency;
        }
}

TEST(CBodyCombFilter, ThicknessJumpGlidesNinetyPercentIn50ms)
{
    const double fs = 44100.0;
    // A block size of 1 lets the test read the current delay after every single sample.
    auto filter = Settled(fs, 10.0, 100.0, 0.0, 1, 1);
    const double start = filter->GetCurrentDelay();
    SetParams(*filter, 100.0, 100.0, 0.0);
    const double end = filter->GetTargetDelay();
    ASSERT_NEAR(end, 25.941176, 1e-6);
    EXPECT_EQ(filter->GetCurrentDelay(), start);
    const double mark = start + 0.9 * (end - start);
    CTestAudioBuffers in(1, 1);
    CTestAudioBuffers out(1, 1);
    std::int32_t reached = -1;
    for (std::int32_t n = 1; n <= 4410 && reached < 0; ++n)
    {
        filter->ProcessNoSilenceCheck(Block(in, out, 1));
        if (n == 1)
        {
            // The first sample may cover less than a hundredth of the way, which rules out a jump
            // to the new delay.
            EXPECT_LT(filter->GetCurrentDelay(), start + 0.01 * (end - start));
        }
        if (filter->GetCurrentDelay() >= mark)
            reached = n;
    }
    // 50 ms at 44100 Hz are 2205 samples. If the mark is not met within 4410 samples, reached
    // stays at -1 and the check fails.
    EXPECT_NEAR(reached, 0.05 * fs, 1.0);
}

// With a 10-sample delay the output is x[n] (1 - a) + x[n - 10] a, a moving per sample.
TEST(CBodyCombFilter, AmountRampMovesTheMixEverySample)
{
    constexpr std::int32_t kLength = 200;
    auto filter = Settled(85000.0, 20.0, 0.0, 0.0, 1, kLength);
    TestSupport::CSingleParamRamp unused(*filter);
    CFilterPropertiesVariations variations;
    variations.Init(*filter, 1);
    CFilterProperties& startValues = variations.GetStartValues();
    CFilterProperties& endValues = variations.GetEndValues();
    // Only the amount differs between the two ends, so the delay rests at 10 samples and the mix
    // is all that moves.
    const double start[] = {20.0, 0.0, 0.0}, end[] = {20.0, 100.0, 0.0};
    for (std::int32_t i = 0; i < 3; ++i)
    {
        startValues.GetParamsValues().SetValue(i, start[i]);
        startValues.GetDirtyFlags(kParamsKind).GetAt(i).SetDirty();
        endValues.GetParamsValues().SetValue(i, end[i]);
        endValues.GetDirtyFlags(kParamsKind).GetAt(i).SetDirty();
    }
    variations.PrepareVariations(kLength, nullptr, nullptr);
    CTestAudioBuffers in(1, kLength);
    CTestAudioBuffers out(1, kLength);
    for (std::int32_t t = 0; t < kLength; ++t)
        in.At(0, t) = static_cast<float>(std::sin(0.37 * t) + 0.5 * std::cos(1.9 * t));
    filter->ProcessNoSilenceCheck(Block(in, out, kLength, &variations));
    for (std::int32_t t = 0; t < kLength; ++t)
    {
        // Full amount means a copy weight of 0.5, so a climbs from 0 towards 0.5: at t = 100 it is
        // 0.5 * 100 / 200 = 0.25. The last sample, t = 199, has 0.4975, because the end value
        // belongs to the first sample after the block. For the first ten samples the copy comes
        // from a line that is still silent.
        const double a = 0.5 * t / kLength;
        const double delayed = t >= 10 ? in.At(0, t - 10) : 0.0;
        ASSERT_NEAR(out.At(0, t), in.At(0, t) * (1.0 - a) + delayed * a, 1e-6) << t;
    }
    // The end values are in force after the block.
    EXPECT_NEAR(SineGain(*filter, kTwoPi * 4250.0 / 85000.0), 0.0, 1e-6);
}

// Three channels take the general path; each must sound like a filter of its own.
TEST(CBodyCombFilter, EveryChannelOfAWideFilterHasItsOwnLine)
{
    constexpr std::int32_t kLength = 300;
    auto wide = Settled(44100.0, 10.0, 70.0, 1.0, 3, kLength);
    CTestAudioBuffers in(3, kLength, true);
    CTestAudioBuffers out(3, kLength, true);
    for (std::int32_t c = 0; c < 3; ++c)
        for (std::int32_t t = 0; t < kLength; ++t)
            in.At(c, t) = static_cast<float>(std::sin(0.11 * (c + 1) * t));
    SetParams(*wide, 60.0, 70.0, 1.0); // the delay glides during the block
    wide->ProcessNoSilenceCheck(Block(in, out, kLength));
    for (std::int32_t c = 0; c < 3; ++c)
    {
        // The single filter starts from the same settled delay and receives the same jump, so its
        // glide matches the one the three channels share, and the outputs can be compared for
        // equality.
        auto single = Settled(44100.0, 10.0, 70.0, 1.0, 1, kLength);
        SetParams(*single, 60.0, 70.0, 1.0);
        CTestAudioBuffers channelIn(1, kLength);
        CTestAudioBuffers channelOut(1, kLength);
        for (std::int32_t t = 0; t < kLength; ++t)
            channelIn.At(0, t) = in.At(c, t);
        single->ProcessNoSilenceCheck(Block(channelIn, channelOut, kLength));
        for (std::int32_t t = 0; t < kLength; ++t)
            ASSERT_EQ(out.At(c, t), channelOut.At(0, t)) << c << " " << t;
    }
}

// Stereo blocks without ramps take their own road, which once the glide has come to
// rest runs each channel alone; three channels go frame by frame. Both must agree to
// the bit, through the glide and after it has settled.
TEST(CBodyCombFilter, StereoRoadMatchesFrameByFrameThroughGlideAndRest)
{
    constexpr std::int32_t kLength = 1024;
    for (const bool interleaved : {false, true})
    {
        auto stereo = Settled(44100.0, 10.0, 70.0, 1.0, 2, kLength);
        // The third channel is there only to select the frame-by-frame path; it gets no signal,
        // and its output is not compared.
        auto wide = Settled(44100.0, 10.0, 70.0, 1.0, 3, kLength);
        SetParams(*stereo, 11.0, 70.0, 1.0);
        SetParams(*wide, 11.0, 70.0, 1.0);
        CTestAudioBuffers stereoIn(2, kLength, interleaved);
        CTestAudioBuffers stereoOut(2, kLength, interleaved);
        CTestAudioBuffers wideIn(3, kLength, interleaved);
        CTestAudioBuffers wideOut(3, kLength, interleaved);
        double previous = -1.0;
        std::int32_t restingBlocks = 0;
        // The glide needs some 35000 samples to stop moving at all.
        for (std::int32_t block = 0; block < 60; ++block)
        {
            for (std::int32_t t = 0; t < kLength; ++t)
                for (std::int32_t c = 0; c < 2; ++c)
                    stereoIn.At(c, t) = wideIn.At(c, t) =
                        static_cast<float>(std::sin(0.13 * (c + 1) * (block * kLength + t)));
            stereo->ProcessNoSilenceCheck(Block(stereoIn, stereoOut, kLength));
            wide->ProcessNoSilenceCheck(Block(wideIn, wideOut, kLength));
            for (std::int32_t c = 0; c < 2; ++c)
                for (std::int32_t t = 0; t < kLength; ++t)
                    ASSERT_EQ(stereoOut.At(c, t), wideOut.At(c, t)) << interleaved << " " << block << " " << c;
            ASSERT_EQ(stereo->GetCurrentDelay(), wide->GetCurrentDelay()) << block;
            // Counts blocks in a row that end on exactly the same delay, and any movement starts
            // the count again. The initial -1 is no possible delay, so the first block never
            // counts as resting.
            restingBlocks = stereo->GetCurrentDelay() == previous ? restingBlocks + 1 : 0;
            previous = stereo->GetCurrentDelay();
        }
        // 60 blocks are 61440 samples, well past the end of the glide. Ten resting blocks prove
        // that the comparison above also covered the road taken at rest, not just the gliding one.
        EXPECT_GE(restingBlocks, 10) << interleaved;
        EXPECT_NEAR(stereo->GetCurrentDelay(), stereo->GetTargetDelay(), 1e-12);
    }
}

TEST(CBodyCombFilter, ChannelsSwappedInPlaceReadEachInputBeforeItIsWritten)
{
    constexpr std::int32_t kLength = 512;
    for (const bool interleaved : {false, true})
    {
        auto reference = Settled(44100.0, 10.0, 70.0, 1.0, 2, kLength);
        auto swapped = Settled(44100.0, 10.0, 70.0, 1.0, 2, kLength);
        CTestAudioBuffers in(2, kLength, interleaved);
        CTestAudioBuffers out(2, kLength, interleaved);
        CTestAudioBuffers shared(2, kLength, interleaved);
        float* base = shared.Raw().data();
        // Output 0 lies on the memory of input 1 and output 1 on that of input 0. Interleaved, the
        // two are one float apart with a stride of 2; otherwise the second channel begins kLength
        // floats after the first.
        CAudioStream crossed[2] = {
            interleaved ? CAudioStream(base, kLength, 1, 2) : CAudioStream(base + kLength, kLength, 0, 1),
            interleaved ? CAudioStream(base, kLength, 0, 2) : CAudioStream(base, kLength, 0, 1)};
        CAudioStreams crossedOutputs(2, crossed, false);
        for (std::int32_t block = 0; block < 4; ++block)
        {
            for (std::int32_t t = 0; t < kLength; ++t)
                for (std::int32_t c = 0; c < 2; ++c)
                    in.At(c, t) = shared.At(c, t) = static_cast<float>(std::sin(0.11 * (c + 1) * (block * kLength + t)));
            reference->ProcessNoSilenceCheck(Block(in, out, kLength));
            CProcessData data = Block(shared, shared, kLength);
            data.outputs = &crossedOutputs;
            swapped->ProcessNoSilenceCheck(data);
            for (std::int32_t c = 0; c < 2; ++c)
                for (std::int32_t t = 0; t < kLength; ++t)
                    ASSERT_EQ(shared.At(1 - c, t), out.At(c, t)) << interleaved << " " << block << " " << c;
        }
    }
}

TEST(CBodyCombFilter, CloneCarriesLinesAndGlide)
{
    constexpr std::int32_t kLength = 256;
    auto filter = Settled(48000.0, 10.0, 80.0, 0.0, 2, kLength);
    CTestAudioBuffers in(2, kLength);
    CTestAudioBuffers out(2, kLength);
    CTestAudioBuffers cloneOut(2, kLength);
    for (std::int32_t t = 0; t < kLength; ++t)
        in.At(0, t) = static_cast<float>(std::sin(0.2 * t)), in.At(1, t) = static_cast<float>(std::sin(0.5 * t));
    filter->ProcessNoSilenceCheck(Block(in, out, kLength));
    SetParams(*filter, 90.0, 80.0, 1.0); // mid-glide when cloned
    filter->ProcessNoSilenceCheck(Block(in, out, 16));
    // Clone hands over a raw pointer that the caller owns, so it goes straight into a unique_ptr.
    std::unique_ptr<IFilter> clone(filter->Clone());
    ASSERT_TRUE(clone);
    EXPECT_STREQ(clone->GetProductInfo().GetName(), "Body Comb Filter");
    // The original runs first on purpose of the comparison: if the clone shared its delay lines or
    // its glide, it would start from a state already moved on by a block, and the two outputs
    // would differ.
    filter->ProcessNoSilenceCheck(Block(in, out, kLength));
    clone->ProcessNoSilenceCheck(Block(in, cloneOut, kLength));
    EXPECT_EQ(out.Raw(), cloneOut.Raw());
}

TEST(CBodyCombFilter, UnpreparedOrRateZeroFilterIsHarmless)
{
    CBodyCombFilter unprepared(2);
    CTestAudioBuffers in(2, 64, false, 1.0f);
    CTestAudioBuffers out(2, 64);
    // Without any set-up the call must simply return. The output is not examined, only the tail,
    // which has to be 0.
    unprepared.ProcessNoSilenceCheck(Block(in, out, 64));
    EXPECT_EQ(unprepared.GetTailLength(), 0);

    CBodyCombFilter silentRate(1);
    // A rate of 0 gives 50 * 0 / 170000 = 0 samples of delay, even though a thickness and full
    // amount are set.
    SetUpWithDefaults(silentRate, 64, 0.0);
    SetParams(silentRate, 50.0, 100.0, 1.0);
    EXPECT_EQ(silentRate.GetTargetDelay(), 0.0);
}

TEST(CBodyCombFilter, ProcessingAllocatesNothing)
{
    constexpr std::int32_t kLength = 256;
    auto filter = Settled(44100.0, 10.0, 50.0, 0.0, 2, kLength);
    TestSupport::CSingleParamRamp ramp(*filter);
    const IConstFilterPropertiesVariations& variations = ramp.Prepare(10.0, 100.0, kLength);
    CTestAudioBuffers in(2, kLength, false, 0.25f);
    CTestAudioBuffers out(2, kLength);
    // Counting begins once the filter, the ramp and the buffers exist, so their own allocations
    // stay out of it. One block with a ramp and one without then run under the counter.
    Corvel::Test::CAllocationCounter counter;
    filter->ProcessNoSilenceCheck(Block(in, out, kLength, &variations));
    filter->ProcessNoSilenceCheck(Block(in, out, kLength));
    EXPECT_EQ(counter.GetCount(), 0u);
}

TEST(CBodyCombFilter, HoldsTheWorkRecordOfItsSetUp)
{
    CBodyCombFilter filter(2);
    TestSupport::ExpectWorkRecordFollowsSetUp(filter);
}

} // namespace
} // namespace PluginsFilters
