/*
 * Checks a first-order high shelf against its design formula, its difference equation and itself.
 * Frequency and gain go in as parameters, MonoQuadGainCurve reads back the resulting coefficients,
 * and blocks of noise show whether the audio follows them. Ramps are compared with a second filter
 * that gets new parameters before each one-sample block, which relies on the filter keeping its
 * state from block to block. Fixed-frequency gain ramps, frequency ramps and different channel
 * counts must give the same samples, and a ramp must finish on exactly the coefficients that its
 * end values give when set directly.
 */
#include "Audio/DSP/Filters/CHighShelfMonoQuadFilter.h"

#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Math/CMonoQuadGain.h"
#include "Tests/Audio/DSP/Filters/SectionFilterTestSupport.h"
#include "Tests/Audio/DSP/Filters/SingleParamRamp.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvel::Audio::DSP::Filters {
namespace {

using TestSupport::Block;
using TestSupport::CParamsRamp;
using TestSupport::CTestAudioBuffers;
using TestSupport::CurveFlags;
using TestSupport::FillNoise;
using TestSupport::SetParams;
using TestSupport::SetUpWithDefaults;

// Refreshes first, because the curves take over new coefficients on a refresh and not when a
// parameter is set. The reference points into the filter's own values, so the filter must outlive
// it. If curve 0 were of another type, the cast would throw std::bad_cast and fail the test.
const Functions::CMonoQuadGain& MonoQuadGainCurve(IFilter& filter)
{
    filter.RefreshOutputObjects();
    return dynamic_cast<const Functions::CMonoQuadGain&>(filter.GetOutputCurvesValues().GetValue(0));
}

TEST(CHighShelfMonoQuadFilter, DescribesParametersCurvesAndProduct)
{
    CHighShelfMonoQuadFilter filter(2);
    ASSERT_EQ(filter.GetInputParamsInfo().GetCount(), 2);
    EXPECT_STREQ(filter.GetInputParamsInfo().GetAt(0).GetName(), "Frequency");
    EXPECT_EQ(filter.GetInputParamsInfo().GetAt(0).GetMinValue(), 10.0);
    EXPECT_EQ(filter.GetInputParamsInfo().GetAt(0).GetDefaultValue(), 500.0);
    EXPECT_STREQ(filter.GetInputParamsInfo().GetAt(1).GetName(), "Gain");
    EXPECT_EQ(filter.GetInputParamsInfo().GetAt(1).GetMaxValue(), 40.0);
    const char* const curveNames[] = {"Frequency Response (Gain)", "Frequency Response (Gain dB)",
                                      "Frequency Response (Phase)"};
    ASSERT_EQ(filter.GetOutputCurvesInfo().GetCount(), 3);
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_STREQ(filter.GetOutputCurvesInfo().GetAt(i).GetName(), curveNames[i]);
    // A filter that has not been refreshed yet reports none of its three curves as changed.
    EXPECT_EQ(CurveFlags(filter), std::vector<bool>(3, false));
    EXPECT_STREQ(filter.GetProductInfo().GetName(), "High Shelf Filter");
    EXPECT_STREQ(filter.GetProductInfo().GetVendor(), "Ferrand Audio");
    EXPECT_STREQ(filter.GetProductInfo().GetVersion(), "1.0");
    EXPECT_EQ(filter.GetProductInfo().GetCategory(), 13);
}

TEST(CHighShelfMonoQuadFilter, CoefficientsAndResponseAtTwelveDecibels)
{
    CHighShelfMonoQuadFilter filter(1);
    SetUpWithDefaults(filter, 64);
    SetParams(filter, {1000.0, 12.0});
    const Functions::CMonoQuadGain& gain = MonoQuadGainCurve(filter);
    // With g = 10^(12/20) = 3.98107 and v = (0.25 g + 0.25) sin(pi * 1000 / 48000) = 0.081444, the
    // three coefficients are (v + g) / (1 + v), (v - g) / (1 + v) and (1 - v) / (1 + v).
    EXPECT_NEAR(gain.inputCoeff0, 3.756565, 1e-6);
    EXPECT_NEAR(gain.inputCoeff1, -3.605943, 1e-6);
    EXPECT_NEAR(gain.outputCoeff1, 0.849378, 1e-6);
    EXPECT_EQ(gain.invSampleRate, 1.0 / 48000.0);
    // At 0 Hz the response is (b0 + b1) / (1 - a1) = 0.150622 / 0.150622 = 1, so the low end is
    // untouched. At half the sample rate it is (b0 - b1) / (1 + a1) = 7.362508 / 1.849378 =
    // 3.98107, the full shelf gain.
    EXPECT_NEAR(gain.Evaluate(0.0), 1.0, 1e-12);
    EXPECT_NEAR(gain.Evaluate(24000.0), std::pow(10.0, 12.0 / 20.0), 1e-9);
    // Curve 1 is the same response in decibels. At the set frequency it lies part of the way up
    // the shelf, between 0 and 12 dB.
    EXPECT_NEAR(filter.GetOutputCurvesValues().GetValue(1).Evaluate(1000.0), 8.35, 0.01);
    const auto& phase = dynamic_cast<const Functions::CMonoQuadFrequencyResponse&>(
        filter.GetOutputCurvesValues().GetValue(2));
    // The phase curve must be built from the same coefficients as the gain curve, and both are
    // updated by the one refresh.
    EXPECT_EQ(phase.outputCoeff1, gain.outputCoeff1);

    // Nothing changed since: no flag.
    for (std::int32_t i = 0; i < 3; ++i)
        filter.GetOutputCurvesChanges().GetAt(i).ClearDirty();
    filter.RefreshOutputObjects();
    EXPECT_EQ(CurveFlags(filter), std::vector<bool>(3, false));
}

TEST(CHighShelfMonoQuadFilter, FrequencyIsNotClampedAtHalfTheSampleRate)
{
    CHighShelfMonoQuadFilter filter(1);
    SetUpWithDefaults(filter, 64, 44100.0);
    // 22000 Hz lies just under half of 44100, where the sine is almost 1. A limit set somewhat
    // below half the rate would shift the coefficients by far more than the 1e-12 allowed here.
    SetParams(filter, {22000.0, 6.0});
    const Functions::CMonoQuadGain& gain = MonoQuadGainCurve(filter);
    const double g = std::pow(10.0, 6.0 / 20.0);
    // The sine takes half the angular frequency per sample, pi * f / rate. Here v is about 0.7488,
    // giving coefficients of about 1.569 and 0.1436.
    const double v = (0.25 * g + 0.25) * std::sin(3.141592653589793 * 22000.0 / 44100.0);
    EXPECT_NEAR(gain.inputCoeff0, (v + g) / (1.0 + v), 1e-12);
    EXPECT_NEAR(gain.outputCoeff1, (1.0 - v) / (1.0 + v), 1e-12);
}

TEST(CHighShelfMonoQuadFilter, ZeroDecibelsPassesTheSignal)
{
    for (const double frequency : {10.0, 1000.0, 22000.0})
    {
        SCOPED_TRACE(frequency);
        CHighShelfMonoQuadFilter filter(2);
        SetUpWithDefaults(filter, 512);
        // At 0 dB g is 1, so the first coefficient becomes (v + 1) / (1 + v) = 1 and the second
        // the negative of the feedback one. Pole and zero cancel at any frequency, and what
        // remains is rounding, hence a tolerance instead of equality.
        SetParams(filter, {frequency, 0.0});
        CTestAudioBuffers in(2, 512), out(2, 512);
        FillNoise(in, 2, 512);
        filter.ProcessNoSilenceCheck(Block(in, out, 512));
        for (std::int32_t c = 0; c < 2; ++c)
            for (std::int32_t t = 0; t < 512; ++t)
                ASSERT_NEAR(out.At(c, t), in.At(c, t), 1e-7) << c << " " << t;
    }
}

TEST(CHighShelfMonoQuadFilter, FilteringFollowsTheDifferenceEquationAndRestartsAfterSilence)
{
    CHighShelfMonoQuadFilter filter(1);
    SetUpWithDefaults(filter, 128);
    SetParams(filter, {3000.0, -9.0});
    const Functions::CMonoQuadGain& c = MonoQuadGainCurve(filter);
    CTestAudioBuffers in(1, 128), out(1, 128), silence(1, 128);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // Each round gets its own seed, 11 and then 12, so output left over from the first round
        // cannot pass for that of the second.
        FillNoise(in, 1, 128, 11 + round);
        filter.ProcessNoSilenceCheck(Block(in, out, 128));
        // The reference starts from zero in both rounds. The second round therefore matches only
        // if the silent block at the end of the first has cleared the filter's own state.
        double x1 = 0.0, y1 = 0.0;
        for (std::int32_t t = 0; t < 128; ++t)
        {
            const double x = in.At(0, t);
            // The feedback coefficient is added, not subtracted as in the common textbook form.
            // Code that reuses these coefficients has to keep that sign.
            const double y = c.inputCoeff0 * x + c.inputCoeff1 * x1 + c.outputCoeff1 * y1;
            ASSERT_NEAR(out.At(0, t), y, 1e-6) << t;
            x1 = x, y1 = y;
        }
        // A skipped silent block clears the states, so the next round starts from rest.
        EXPECT_FALSE(filter.Process(Block(silence, out, 128)));
    }
}

// One and two channels ramp in loops of their own, gain ramps at a fixed frequency in
// yet another; three channels take the general frame loop. All must agree bit for bit.
TEST(CHighShelfMonoQuadFilter, EveryLayoutFiltersEachChannelAlike)
{
    constexpr std::int32_t kLength = 96;
    // Each pair is inputs, then outputs. The last two are uneven: one input with two outputs, and
    // two inputs with one output.
    const std::int32_t layouts[][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {2, 1}};
    struct Ramp
    {
        const char* name;
        bool ramped;
        double from[2];
        double to[2];
    };
    const Ramp ramps[] = {
        {"steady", false, {700.0, 5.0}, {700.0, 5.0}},
        {"frequency and gain", true, {700.0, 5.0}, {3000.0, -8.0}},
        {"gain at a fixed frequency", true, {700.0, 5.0}, {700.0, -8.0}},
        // Beyond the largest half angle the sine comes from the limited angle.
        {"gain beyond the largest angle", true, {30000.0, -6.0}, {30000.0, 9.0}},
    };
    for (const Ramp& r : ramps)
    {
        // A null pointer stands for a block without variations, in which the parameters set
        // beforehand hold for all samples.
        const IConstFilterPropertiesVariations* none = nullptr;
        CHighShelfMonoQuadFilter reference(1);
        SetUpWithDefaults(reference, kLength);
        SetParams(reference, {r.from[0], r.from[1]});
        CTestAudioBuffers mono(1, kLength), expected(1, kLength);
        FillNoise(mono, 1, kLength, 21);
        CParamsRamp referenceRamp(reference);
        reference.ProcessNoSilenceCheck(
            Block(mono, expected, kLength,
                  r.ramped ? &referenceRamp.Prepare({r.from[0], r.from[1]}, {r.to[0], r.to[1]}, kLength) : none));

        for (const auto& layout : layouts)
        {
            SCOPED_TRACE(::testing::Message() << r.name << ", " << layout[0] << " in " << layout[1] << " out");
            // Built for three channels but set up with the counts of the layout, so the choice of
            // loop must follow the set-up and not the constructor argument.
            CHighShelfMonoQuadFilter filter(3);
            SetUpWithDefaults(filter, kLength, 48000.0, layout[0], layout[1]);
            SetParams(filter, {r.from[0], r.from[1]});
            // Outputs start at 0.5, so one that has no input must be actively written with zeros
            // to pass.
            CTestAudioBuffers in(layout[0], kLength, true), out(layout[1], kLength, true, 0.5f);
            for (std::int32_t c = 0; c < layout[0]; ++c)
                for (std::int32_t t = 0; t < kLength; ++t)
                    in.At(c, t) = mono.At(0, t);
            CParamsRamp ramp(filter);
            filter.ProcessNoSilenceCheck(Block(
                in, out, kLength, r.ramped ? &ramp.Prepare({r.from[0], r.from[1]}, {r.to[0], r.to[1]}, kLength) : none));
            // An output without an input of its own is silent: with one input and two outputs, the
            // second gives zeros and not a copy of the first. The comparison is exact, so a change
            // in the order of arithmetic in one loop has to be made in the others too.
            for (std::int32_t c = 0; c < layout[1]; ++c)
                for (std::int32_t t = 0; t < kLength; ++t)
                    ASSERT_EQ(out.At(c, t), c < layout[0] ? expected.At(0, t) : 0.0f) << c << " " << t;
        }
    }
}

TEST(CHighShelfMonoQuadFilter, RampMatchesPerSampleParametersAndAllocatesNothing)
{
    constexpr std::int32_t kLength = 64;
    CHighShelfMonoQuadFilter ramped(1), stepped(1);
    SetUpWithDefaults(ramped, kLength);
    SetUpWithDefaults(stepped, kLength);
    CTestAudioBuffers in(1, kLength), out(1, kLength), one(1, 1), oneOut(1, 1);
    FillNoise(in, 1, kLength, 5);
    CParamsRamp ramp(ramped);
    // Prepared ahead of the counter, so that the count covers the processing of the ramp and
    // nothing else.
    const IConstFilterPropertiesVariations& variations = ramp.Prepare({400.0, -12.0}, {6000.0, 12.0}, kLength);
    {
        Corvel::Test::CAllocationCounter counter;
        ramped.ProcessNoSilenceCheck(Block(in, out, kLength, &variations));
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    for (std::int32_t t = 0; t < kLength; ++t)
    {
        // Runs from 0 to 63/64, so the end values are not reached inside the block. At t = 32 the
        // parameters are 3200 Hz and 0 dB.
        const double share = static_cast<double>(t) / kLength;
        SetParams(stepped, {400.0 + 5600.0 * share, -12.0 + 24.0 * share});
        one.At(0, 0) = in.At(0, t);
        stepped.ProcessNoSilenceCheck(Block(one, oneOut, 1));
        ASSERT_NEAR(out.At(0, t), oneOut.At(0, 0), 1e-5) << t;
    }
    // One more step takes the reference to the end values that the ramp stops short of. The
    // coefficients must then be equal, not just close, so errors gathered along the ramp may not
    // carry over into the next block.
    SetParams(stepped, {6000.0, 12.0});
    const Functions::CMonoQuadGain& end = MonoQuadGainCurve(ramped);
    const Functions::CMonoQuadGain& target = MonoQuadGainCurve(stepped);
    EXPECT_EQ(end.inputCoeff0, target.inputCoeff0);
    EXPECT_EQ(end.inputCoeff1, target.inputCoeff1);
    EXPECT_EQ(end.outputCoeff1, target.outputCoeff1);

    // The clone is taken in mid-stream, while the filter still remembers its last sample. Equality
    // from the first sample on needs that state copied along with the coefficients.
    const std::unique_ptr<IFilter> clone(ramped.Clone());
    ASSERT_NE(clone, nullptr);
    CTestAudioBuffers a(1, kLength), b(1, kLength);
    ramped.ProcessNoSilenceCheck(Block(in, a, kLength));
    clone->ProcessNoSilenceCheck(Block(in, b, kLength));
    for (std::int32_t t = 0; t < kLength; ++t)
        ASSERT_EQ(a.At(0, t), b.At(0, t));
}

// Blocks as the plug-in core ramps them (start flags clear, each block committed): ramps
// of the gain alone at a fixed frequency, which keep the angle, alternate with frequency
// ramps, which turn it. Every block follows the per-sample parameters and ends exactly on
// the coefficients of its end values.
TEST(CHighShelfMonoQuadFilter, GainRampsAtAFixedFrequencyAndFrequencyRampsEndOnTheirTargets)
{
    constexpr std::int32_t kLength = 48;
    struct Target
    {
        double frequency;
        double gain;
    };
    // Starting from 3600 Hz and 0 dB, the steps change the gain twice, then frequency, gain,
    // frequency and gain in turn. The seventh repeats its predecessor, so nothing moves, and the
    // last changes both values at once.
    const Target targets[] = {{3600.0, 6.0}, {3600.0, -3.0}, {5000.0, -3.0}, {5000.0, 9.0},
                              {3600.0, 9.0}, {3600.0, 0.0}, {3600.0, 0.0}, {20.0, 12.0}};
    CHighShelfMonoQuadFilter ramped(1), stepped(1);
    SetUpWithDefaults(ramped, kLength);
    SetUpWithDefaults(stepped, kLength);
    CFilterPropertiesVariations variations;
    ASSERT_TRUE(variations.Init(ramped, 1));
    SetParams(ramped, {3600.0, 0.0});
    // Start and end values must agree with the filter's parameters before the first block, or the
    // first ramp would begin somewhere else than the reference does.
    variations.GetStartValues().GetParamsValues().SetValue(0, 3600.0);
    variations.GetStartValues().GetParamsValues().SetValue(1, 0.0);
    variations.GetEndValues().GetParamsValues().SetValue(0, 3600.0);
    variations.GetEndValues().GetParamsValues().SetValue(1, 0.0);
    variations.CopyDirtyValues(true);

    CTestAudioBuffers in(1, kLength), out(1, kLength), one(1, 1), oneOut(1, 1);
    Target from{3600.0, 0.0};
    for (const Target& to : targets)
    {
        SCOPED_TRACE(::testing::Message() << to.frequency << " Hz, " << to.gain << " dB");
        FillNoise(in, 1, kLength, static_cast<std::uint32_t>(&to - targets) + 11u);
        CFilterProperties& end = variations.GetEndValues();
        end.GetParamsValues().SetValue(0, to.frequency);
        end.GetParamsValues().SetValue(1, to.gain);
        // Both flags are set even where a value stays put, so a fixed frequency arrives marked as
        // changed and cannot be recognised by its flag.
        end.GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
        end.GetDirtyFlags(kParamsKind).GetAt(1).SetDirty();
        variations.PrepareVariations(kLength, nullptr, nullptr);
        ramped.ProcessNoSilenceCheck(Block(in, out, kLength, &variations));
        // Commits the block, so that the next ramp starts from these end values. The assignment to
        // from at the end of the loop does the same for the reference.
        variations.CopyDirtyValues(true);

        for (std::int32_t t = 0; t < kLength; ++t)
        {
            const double share = static_cast<double>(t) / kLength;
            SetParams(stepped, {from.frequency + (to.frequency - from.frequency) * share,
                                from.gain + (to.gain - from.gain) * share});
            one.At(0, 0) = in.At(0, t);
            stepped.ProcessNoSilenceCheck(Block(one, oneOut, 1));
            ASSERT_NEAR(out.At(0, t), oneOut.At(0, 0), 1e-5) << t;
        }
        SetParams(stepped, {to.frequency, to.gain});
        const Functions::CMonoQuadGain& reached = MonoQuadGainCurve(ramped);
        const Functions::CMonoQuadGain& target = MonoQuadGainCurve(stepped);
        EXPECT_EQ(reached.inputCoeff0, target.inputCoeff0);
        EXPECT_EQ(reached.inputCoeff1, target.inputCoeff1);
        EXPECT_EQ(reached.outputCoeff1, target.outputCoeff1);
        from = to;
    }
}

} // namespace
} // namespace Corvel::Audio::DSP::Filters

namespace Corvel::Audio::DSP::Filters {
namespace {

// Past the sample rate the half angle's sine turns negative and the pole would leave the
// unit circle: such a frequency is designed at the largest angle kept.
TEST(CHighShelfMonoQuadFilter, FrequencyBeyondTheSampleRateStaysStable)
{
    // One second at 16 kHz, long enough for even a slowly growing output to pass the bound.
    constexpr std::int32_t kLength = 16000;
    CHighShelfMonoQuadFilter filter(1);
    TestSupport::SetUpWithDefaults(filter, kLength, 16000.0);
    // Unlimited, the half angle would be 1.375 pi with a sine of -0.924. That makes v about -1.150
    // and the feedback coefficient about -14.3, so the output would grow more than tenfold with
    // each sample.
    TestSupport::SetParams(filter, {22000.0, 12.0});
    TestSupport::CTestAudioBuffers in(1, kLength), out(1, kLength);
    TestSupport::FillNoise(in, 1, kLength);
    filter.ProcessNoSilenceCheck(TestSupport::Block(in, out, kLength));
    // The shelf gain is just under 4, so 100 is a loose bound meant to catch runaway growth and
    // not to measure the response. A NaN fails the comparison too.
    for (std::int32_t t = 0; t < kLength; ++t)
        ASSERT_LT(std::abs(out.At(0, t)), 100.0f) << t;
}

} // namespace
} // namespace Corvel::Audio::DSP::Filters
