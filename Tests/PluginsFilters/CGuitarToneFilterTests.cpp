/*
 * Checks a tone low-pass against arithmetic worked out apart from it: tabled cutoffs and
 * qualities, a double-precision reference recursion, fitted sine amplitudes and pole radii. The
 * tests share one order: build the filter for a channel count, set it up with a block length and
 * sample rate, set or ramp the tone, then process and compare. The knob runs from 0 to 10 while
 * the static laws CutoffFrequency and Quality take 0 to 1, hence the divisions by 10. A ramp
 * travels with the block as an extra argument. Further tests cover a zero rate, cloning and
 * allocation.
 */
#include "PluginsFilters/CGuitarToneFilter.h"

#include "Audio/DSP/Filters/CBiquadGain.h"
#include "Tests/Audio/DSP/Filters/SingleParamRamp.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/PluginsFilters/StrumfoldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

namespace PluginsFilters {
namespace {

using namespace Corvel::Audio::DSP;
using TestSupport::CSingleParamRamp;
using TestSupport::CTestAudioBuffers;
using TestSupport::SetParam;
using TestSupport::SetUpWithDefaults;
using TestHelpers::Block;
using TestHelpers::kTwoPi;

// The audio-cookbook low-pass written with a0 normalisation, run in double.
struct CReferenceLowPass
{
    // The coefficients are stored already divided by a0, and the four memories start at zero, so a
    // fresh instance answers an impulse from rest.
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // Replaces the coefficients but keeps x1 to y2, which lets the ramp test call it before each
    // sample without restarting the recursion. The cutoff is a fraction of the sample rate, so 0.5
    // is Nyquist.
    void Set(double normalizedCutoff, double q)
    {
        const double w = kTwoPi * normalizedCutoff;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 - std::cos(w)) / 2.0 / a0;
        b1 = (1.0 - std::cos(w)) / a0;
        b2 = b0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double Run(double x)
    {
        // a1 and a2 are subtracted here, while LargestPoleRadius takes feedback factors that are
        // added; values passed from one to the other need their signs flipped.
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The commas run left to right, so each older sample is saved before the newer one
        // overwrites it; swapping a pair would lose the previous value.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The amplitude of the sinusoid of angular step w that best fits samples [from, to).
double FittedAmplitude(CTestAudioBuffers& out, std::int32_t from, std::int32_t to, double w)
{
    // Sums for a least-squares fit of a*sin + b*cos, solved below as a two by two system. Taking
    // hypot(a, b) drops the phase, so the filter's phase shift does not disturb the measured
    // amplitude.
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (std::int32_t t = from; t < to; ++t)
    {
        const double s = std::sin(w * t), c = std::cos(w * t), y = out.At(0, t);
        ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return std::hypot(a, b);
}

TEST(CGuitarToneFilter, KnobLawGivesTheTabledCutoffsAndQualities)
{
    struct
    {
        // The figures fit two laws. Cutoff is linear up to the middle, 400 to 2000, so 2.5 gives
        // 1200; above it is geometric, so 7.5 gives 2000 * sqrt(11) = 6633.25. Quality falls
        // evenly in decibels from +3 to -3, so 2.5 gives 10^(1.5/20) = 1.1885.
        double tone, cutoff, q;
    } const cases[] = {{0.0, 400.0, 1.4125}, {2.5, 1200.0, 1.1885}, {5.0, 2000.0, 1.0}, {7.5, 6633.25, 0.8414},
                       {10.0, 22000.0, 0.7079}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(CGuitarToneFilter::CutoffFrequency(c.tone / 10.0), c.cutoff, 0.01) << c.tone;
        EXPECT_NEAR(CGuitarToneFilter::Quality(c.tone / 10.0), c.q, 0.0001) << c.tone;
    }
    // Both branches meet at the middle of the knob.
    EXPECT_NEAR(CGuitarToneFilter::CutoffFrequency(0.5 + 1e-12), 2000.0, 1e-6);
}

// At its cutoff this kind of low-pass has a gain equal to its quality, so 1.4125 at tone 0 must be
// measured as 3 dB.
TEST(CGuitarToneFilter, SteadyStateGainAtTheCutoffFollowsTheResonance)
{
    constexpr double kFs = 48000.0;
    constexpr std::int32_t kLength = 48000;
    struct
    {
        double tone, gaindB;
    } const cases[] = {{0.0, 3.0}, {2.5, 1.5}, {5.0, 0.0}, {7.5, -1.5}};
    for (const auto& c : cases)
    {
        CGuitarToneFilter filter(1);
        SetUpWithDefaults(filter, kLength, kFs);
        SetParam(filter, c.tone);
        const double w = kTwoPi * CGuitarToneFilter::CutoffFrequency(c.tone / 10.0) / kFs;
        CTestAudioBuffers in(1, kLength);
        CTestAudioBuffers out(1, kLength);
        for (std::int32_t t = 0; t < kLength; ++t)
            in.At(0, t) = static_cast<float>(0.5 * std::sin(w * t));
        filter.ProcessNoSilenceCheck(Block(in, out, kLength));
        // Fitting only samples 24000 to 47999 leaves the starting transient out, and dividing by
        // 0.5 removes the input's own amplitude.
        const double gain = FittedAmplitude(out, kLength / 2, kLength, w) / 0.5;
        EXPECT_NEAR(20.0 * std::log10(gain), c.gaindB, 0.01) << c.tone;
    }
}

TEST(CGuitarToneFilter, MatchesTheCookbookLowPassAndKeepsTheCutoffAt44100)
{
    struct
    {
        // 22000 / 44100 is about 0.4989, still under Nyquist at 0.5, whereas 22000 / 32000 =
        // 0.6875 lies beyond it and has to be held at the limit.
        double sampleRate, tone, normalized;
    } const cases[] = {{48000.0, 0.0, 400.0 / 48000.0},
                       {48000.0, 7.5, 6633.2495807108 / 48000.0},
                       // Below the limit: used unchanged.
                       {44100.0, 10.0, 22000.0 / 44100.0},
                       // Above it: held just below Nyquist.
                       {32000.0, 10.0, CGuitarToneFilter::kMaxNormalizedCutoff}};
    constexpr std::int32_t kLength = 512;
    for (const auto& c : cases)
    {
        CGuitarToneFilter filter(1);
        SetUpWithDefaults(filter, kLength, c.sampleRate);
        SetParam(filter, c.tone);
        CTestAudioBuffers in(1, kLength);
        CTestAudioBuffers out(1, kLength);
        // A single unit sample makes the output the impulse response, which exposes all five
        // coefficients at once. The reference is fed zeros afterwards, so the rest of the buffer
        // must be zero too.
        in.At(0, 0) = 1.0f;
        filter.ProcessNoSilenceCheck(Block(in, out, kLength));
        CReferenceLowPass reference;
        reference.Set(c.normalized, CGuitarToneFilter::Quality(c.tone / 10.0));
        for (std::int32_t t = 0; t < kLength; ++t)
            ASSERT_NEAR(out.At(0, t), reference.Run(t == 0 ? 1.0 : 0.0), 1e-6) << c.sampleRate << " " << t;
    }
}

// The larger pole magnitude of y = ... + f1 y1 + f2 y2, i.e. of z^2 - f1 z - f2.
double LargestPoleRadius(double f1, double f2)
{
    // The root is taken in complex numbers because a resonant low-pass has a negative value here,
    // for which a real square root gives NaN. With f1 = 0 and f2 = -0.81 the roots are +0.9i and
    // -0.9i, radius 0.9.
    const std::complex<double> root = std::sqrt(std::complex<double>(f1 * f1 + 4.0 * f2, 0.0));
    return std::max(std::abs((f1 + root) / 2.0), std::abs((f1 - root) / 2.0));
}

TEST(CGuitarToneFilter, PolesStayInsideTheUnitCircleAtEveryRateAndTone)
{
    for (const double fs : {16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0})
    {
        CGuitarToneFilter filter(1);
        SetUpWithDefaults(filter, 64, fs);
        // Steps of 0.25 are exact in binary, so the loop does reach 10.0, the tone with the
        // highest cutoff.
        for (double tone = 0.0; tone <= 10.0; tone += 0.25)
        {
            SetParam(filter, tone);
            filter.RefreshOutputObjects();
            // The feedback factors are read from the published gain curve, not derived from audio.
            // A curve of another type makes this reference cast throw, which fails the test.
            const auto& response = dynamic_cast<const Functions::CBiquadGain&>(
                filter.GetOutputCurvesValues().GetValue(Filters::CBiquadFilter::kGainCurve));
            EXPECT_LT(LargestPoleRadius(response.outputCoeff1, response.outputCoeff2), 1.0 - 1e-4)
                << fs << " " << tone;
        }
    }
}

// At exactly Nyquist the two poles would sit on the unit circle at z = -1.
TEST(CGuitarToneFilter, StaysBoundedAtHighToneBelow44100)
{
    constexpr std::int32_t kBlock = 512;
    for (const double fs : {32000.0, 22050.0})
    {
        CGuitarToneFilter filter(2);
        SetUpWithDefaults(filter, kBlock, fs);
        CSingleParamRamp ramp(filter);
        CTestAudioBuffers in(2, kBlock);
        CTestAudioBuffers out(2, kBlock);
        std::uint32_t state = 12345;
        double peak = 0.0;
        // Ten seconds, cut to whole blocks: 625 at 32000 Hz and 430 at 22050 Hz.
        const std::int32_t blocks = static_cast<std::int32_t>(10.0 * fs) / kBlock;
        SetParam(filter, 10.0);
        for (std::int32_t b = 0; b < blocks; ++b)
        {
            for (std::int32_t c = 0; c < 2; ++c)
                for (std::int32_t t = 0; t < kBlock; ++t)
                {
                    state = state * 1664525u + 1013904223u;
                    // The upper 24 bits divided by 2^24 give [0, 1), shifted to [-0.5, 0.5). The
                    // state runs on through channels and blocks, so the two channels get different
                    // noise, and the fixed seed repeats it on each run.
                    in.At(c, t) = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
                }
            // One block halfway through glides from 10 to 9.5, so the coefficients also move while
            // the filter holds signal at its least damped setting.
            const bool ramped = b == blocks / 2;
            filter.ProcessNoSilenceCheck(Block(in, out, kBlock, ramped ? &ramp.Prepare(10.0, 9.5, kBlock) : nullptr));
            for (std::int32_t c = 0; c < 2; ++c)
                for (std::int32_t t = 0; t < kBlock; ++t)
                    peak = std::max(peak, static_cast<double>(std::fabs(out.At(c, t))));
        }
        EXPECT_TRUE(std::isfinite(peak)) << fs;
        EXPECT_LT(peak, 2.0) << fs;
    }
}

// Each sample of a ramp runs on the coefficients of the tone reached before it.
TEST(CGuitarToneFilter, RampRecomputesTheCoefficientsEverySample)
{
    constexpr double kFs = 48000.0;
    constexpr std::int32_t kLength = 256;
    CGuitarToneFilter filter(1);
    SetUpWithDefaults(filter, kLength, kFs);
    CSingleParamRamp ramp(filter);
    CTestAudioBuffers in(1, kLength);
    CTestAudioBuffers out(1, kLength);
    for (std::int32_t t = 0; t < kLength; ++t)
        in.At(0, t) = static_cast<float>(std::sin(0.05 * t) + 0.3 * std::sin(1.3 * t));
    filter.ProcessNoSilenceCheck(Block(in, out, kLength, &ramp.Prepare(2.0, 8.0, kLength)));

    CReferenceLowPass reference;
    // On the 0 to 1 scale this is 0.6 / 256 = 0.00234375 per sample. Sample 0 uses 0.2, sample 128
    // reaches 0.5, where the cutoff law changes branch, and sample 255 uses about 0.7977, so the
    // end value 0.8 is not used within the block.
    const double step = 0.1 * (8.0 - 2.0) / kLength;
    for (std::int32_t t = 0; t < kLength; ++t)
    {
        const double tone = 0.2 + step * t;
        reference.Set(CGuitarToneFilter::CutoffFrequency(tone) / kFs, CGuitarToneFilter::Quality(tone));
        ASSERT_NEAR(out.At(0, t), reference.Run(in.At(0, t)), 1e-5) << t;
    }
}

TEST(CGuitarToneFilter, SampleRateZeroLeavesTheCoefficientsUntouched)
{
    CGuitarToneFilter filter(1);
    SetUpWithDefaults(filter, 64, 0.0);
    SetParam(filter, 3.0);
    CTestAudioBuffers in(1, 64, false, 1.0f);
    // The output starts at 7 and the input at 1, so zeros can only mean that the filter wrote
    // silence, neither skipping the block nor passing it through.
    CTestAudioBuffers out(1, 64, false, 7.0f);
    filter.ProcessNoSilenceCheck(Block(in, out, 64));
    for (std::int32_t t = 0; t < 64; ++t)
        ASSERT_EQ(out.At(0, t), 0.0f);
}

TEST(CGuitarToneFilter, CloneContinuesTheRampAndStateOfItsSource)
{
    constexpr std::int32_t kLength = 128;
    CGuitarToneFilter filter(1);
    SetUpWithDefaults(filter, kLength, 48000.0);
    SetParam(filter, 1.0);
    CTestAudioBuffers in(1, kLength);
    CTestAudioBuffers out(1, kLength);
    CTestAudioBuffers cloneOut(1, kLength);
    for (std::int32_t t = 0; t < kLength; ++t)
        in.At(0, t) = static_cast<float>(std::sin(0.1 * t));
    filter.ProcessNoSilenceCheck(Block(in, out, kLength));
    std::unique_ptr<IFilter> clone(filter.Clone());
    ASSERT_TRUE(clone);
    EXPECT_STREQ(clone->GetProductInfo().GetName(), "Filter");
    // The block before the clone filled the filter's memory. Both now take the same second block,
    // and an exact match fails if the clone starts from rest.
    filter.ProcessNoSilenceCheck(Block(in, out, kLength));
    clone->ProcessNoSilenceCheck(Block(in, cloneOut, kLength));
    EXPECT_EQ(out.Raw(), cloneOut.Raw());
}

TEST(CGuitarToneFilter, ProcessingAllocatesNothing)
{
    constexpr std::int32_t kLength = 256;
    CGuitarToneFilter filter(2);
    SetUpWithDefaults(filter, kLength, 44100.0);
    CSingleParamRamp ramp(filter);
    // Prepared before the counter exists, as are the buffers, so that only the two process calls
    // and the building of their block data are counted, once with a ramp and once without.
    const IConstFilterPropertiesVariations& variations = ramp.Prepare(0.0, 10.0, kLength);
    CTestAudioBuffers in(2, kLength, false, 0.25f);
    CTestAudioBuffers out(2, kLength);
    Corvel::Test::CAllocationCounter counter;
    filter.ProcessNoSilenceCheck(Block(in, out, kLength, &variations));
    filter.ProcessNoSilenceCheck(Block(in, out, kLength));
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
} // namespace PluginsFilters
