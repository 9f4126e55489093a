/*
 * Checks the high and low shelf filters built on CBiquadFilter: their descriptions, coefficients,
 * sound, response curves and threading. Most tests set a filter up first, then send frequency and
 * gain, then process a block or refresh the curves, because parameters sent before the first setup
 * are dropped. Expected output comes from a written-out recursion, from a second filter driven
 * another way, or from the input itself. Ramps travel with the block as parameter variations, and
 * RefreshOutputObjects brings the filter's coefficients into the curves and flags those that
 * changed.
 */
#include "Audio/DSP/Filters/CBiquadFilter.h"

#include "Audio/DSP/Filters/CHighShelfFilter.h"
#include "Audio/DSP/Filters/CHighShelfMonoQuadFilter.h"
#include "Audio/DSP/Filters/CLowShelfFilter.h"
#include "Tests/Audio/DSP/Filters/SectionFilterTestSupport.h"
#include "Tests/Audio/DSP/Filters/SingleParamRamp.h"
#include "Tests/Audio/DSP/Filters/WorkRecordTestSupport.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace Corvel::Audio::DSP::Filters {
namespace {

using TestSupport::Block;
using TestSupport::ClearCurveFlags;
using TestSupport::CParamsRamp;
using TestSupport::CTestAudioBuffers;
using TestSupport::CurveFlags;
using TestSupport::FillNoise;
using TestSupport::SetParams;
using TestSupport::SetUpWithDefaults;

// One row for each shelf under test, so that the same checks run on both kinds.
struct SShelfKind
{
    const char* name;
    std::function<std::unique_ptr<CBiquadFilter>(std::int32_t)> make;
    // The order is the one Coefficient uses: three input coefficients, then two output
    // coefficients.
    double coefficients[5]; // at 48 kHz, 1000 Hz, +12 dB
};

const SShelfKind kShelves[] = {
    {"High Shelf Filter", [](std::int32_t n) { return std::make_unique<CHighShelfFilter>(n); },
     {3.730473, -6.972338, 3.271953, 1.740107, -0.770195}},
    {"Low Shelf Filter", [](std::int32_t n) { return std::make_unique<CLowShelfFilter>(n); },
     {1.067176, -1.857000, 0.821934, 1.869022, -0.877088}},
};

// The response functions as RefreshOutputObjects leaves them.
const Functions::CBiquadGain& GainCurve(IFilter& filter)
{
    // The result refers to the filter's own curve object, so a later refresh can change what the
    // caller sees. The cast throws std::bad_cast if curve 0 is of another type.
    filter.RefreshOutputObjects();
    return dynamic_cast<const Functions::CBiquadGain&>(filter.GetOutputCurvesValues().GetValue(0));
}

// The index must be 0 to 4. The output coefficients carry the sign with which the recursion adds
// them.
double Coefficient(const Functions::CBiquadFrequencyResponse& response, int i)
{
    const double values[] = {response.inputCoeff0, response.inputCoeff1, response.inputCoeff2, response.outputCoeff1,
                             response.outputCoeff2};
    return values[i];
}

TEST(CBiquadFilter, ShelvesDescribeParametersCurvesAndProduct)
{
    for (const SShelfKind& kind : kShelves)
    {
        SCOPED_TRACE(kind.name);
        const auto filter = kind.make(2);
        ASSERT_EQ(filter->GetInputParamsInfo().GetCount(), 2);
        const auto& frequency = filter->GetInputParamsInfo().GetAt(0);
        EXPECT_STREQ(frequency.GetName(), "Frequency");
        EXPECT_STREQ(frequency.GetUnit(), "Hz");
        EXPECT_EQ(frequency.GetMinValue(), 10.0);
        EXPECT_EQ(frequency.GetMaxValue(), 22000.0);
        EXPECT_EQ(frequency.GetDefaultValue(), 500.0);
        ASSERT_NE(frequency.GetPositionMapper(), nullptr);
        // The middle position gives the geometric mean of the limits, about 469 Hz, so equal steps
        // of position are equal frequency ratios.
        EXPECT_NEAR(frequency.GetPositionMapper()->PositionToValue(0.5), std::sqrt(10.0 * 22000.0), 1e-6);
        char* text = nullptr;
        // The formatter allocates the text and hands it over through the pointer, so the caller
        // frees it with delete[].
        frequency.GetValueToText()->ValueToText(text, 12345.0);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "12.3 k");
        delete[] text;

        const auto& gain = filter->GetInputParamsInfo().GetAt(1);
        EXPECT_STREQ(gain.GetName(), "Gain");
        EXPECT_STREQ(gain.GetUnit(), "dB");
        EXPECT_EQ(gain.GetMinValue(), -40.0);
        EXPECT_EQ(gain.GetMaxValue(), 40.0);
        EXPECT_EQ(gain.GetDefaultValue(), 0.0);
        text = nullptr;
        // Positive gains are shown with their plus sign.
        gain.GetValueToText()->ValueToText(text, 3.0);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "+3.0");
        delete[] text;

        const char* const curveNames[] = {"Frequency Response (Gain)", "Frequency Response (Gain dB)",
                                          "Frequency Response (Phase)"};
        ASSERT_EQ(filter->GetOutputCurvesInfo().GetCount(), 3);
        ASSERT_EQ(filter->GetOutputCurvesValues().GetCount(), 3);
        for (std::int32_t i = 0; i < 3; ++i)
        {
            const auto& curve = filter->GetOutputCurvesInfo().GetAt(i);
            EXPECT_STREQ(curve.GetName(), curveNames[i]);
            EXPECT_STREQ(curve.GetXAxisInfo().GetName(), "Frequency");
            EXPECT_EQ(curve.GetXAxisInfo().GetMinValue(), 20.0);
            EXPECT_EQ(curve.GetXAxisInfo().GetMaxValue(), 22000.0);
        }
        // The linear axis covers the same range as the gain parameter: -40 dB is 0.01 and +40 dB
        // is 100.
        EXPECT_NEAR(filter->GetOutputCurvesInfo().GetAt(0).GetYAxisInfo().GetMinValue(), 0.01, 1e-12);
        EXPECT_NEAR(filter->GetOutputCurvesInfo().GetAt(0).GetYAxisInfo().GetMaxValue(), 100.0, 1e-9);
        EXPECT_EQ(filter->GetOutputCurvesInfo().GetAt(1).GetYAxisInfo().GetMinValue(), -40.0);
        EXPECT_STREQ(filter->GetOutputCurvesInfo().GetAt(2).GetYAxisInfo().GetName(), "Phase");
        // A newly made filter reports no curve as changed.
        EXPECT_EQ(CurveFlags(*filter), std::vector<bool>(3, false));

        EXPECT_STREQ(filter->GetProductInfo().GetVendor(), "Ferrand Audio");
        EXPECT_STREQ(filter->GetProductInfo().GetName(), kind.name);
        EXPECT_STREQ(filter->GetProductInfo().GetVersion(), "1.0");
        EXPECT_EQ(filter->GetProductInfo().GetCategory(), 13);
        EXPECT_EQ(filter->GetIOConfigurations().GetInputs().GetCount(), 2);
    }
}

TEST(CBiquadFilter, ShelfCoefficientsAndResponseAtTwelveDecibels)
{
    for (const SShelfKind& kind : kShelves)
    {
        SCOPED_TRACE(kind.name);
        const auto filter = kind.make(1);
        SetUpWithDefaults(*filter, 64);
        // Flags left from the setup are cleared, so those seen below come from the new parameters.
        ClearCurveFlags(*filter);
        SetParams(*filter, {1000.0, 12.0});
        const Functions::CBiquadGain& gain = GainCurve(*filter);
        EXPECT_EQ(CurveFlags(*filter), std::vector<bool>(3, true));
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(Coefficient(gain, i), kind.coefficients[i], 1e-6) << i;
        EXPECT_EQ(gain.invSampleRate, 1.0 / 48000.0);
        const auto& phase =
            dynamic_cast<const Functions::CBiquadFrequencyResponse&>(filter->GetOutputCurvesValues().GetValue(2));
        // The gain and phase curves must hold the same coefficient set, or they would describe
        // different filters.
        EXPECT_TRUE(phase.HasSameValues(gain));

        const Math::IFunction& gaindB = filter->GetOutputCurvesValues().GetValue(1);
        // At its corner frequency a shelf has reached half its gain in decibels, here 6 of 12.
        EXPECT_NEAR(gaindB.Evaluate(1000.0), 6.0, 0.01);
        // The first coefficient tells the rows apart: 3.73 for the high shelf, 1.07 for the low
        // one.
        const bool high = kind.coefficients[0] > 2.0;
        // 1 Hz and 24000 Hz, half the sample rate, stand for the two ends. The shelf side must
        // reach 10^(12/20), about 3.98, and the other side stays at 1.
        const double lowEnd = gain.Evaluate(1.0);
        const double highEnd = gain.Evaluate(24000.0);
        EXPECT_NEAR(high ? highEnd : lowEnd, std::pow(10.0, 12.0 / 20.0), 0.01);
        EXPECT_NEAR(high ? lowEnd : highEnd, 1.0, 0.01);
        EXPECT_NEAR(gaindB.Evaluate(24000.0), 20.0 * std::log10(highEnd), 1e-9);
    }
}

// Recomputes the output in double precision from the published coefficients, with the history
// starting at zero as in a filter that has just been set up.
TEST(CBiquadFilter, FilteringFollowsTheDifferenceEquation)
{
    const SShelfKind& kind = kShelves[0];
    const auto filter = kind.make(1);
    SetUpWithDefaults(*filter, 256);
    SetParams(*filter, {1000.0, 12.0});
    const Functions::CBiquadGain& c = GainCurve(*filter);

    CTestAudioBuffers in(1, 256), out(1, 256);
    FillNoise(in, 1, 256);
    filter->ProcessNoSilenceCheck(Block(in, out, 256));
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::int32_t t = 0; t < 256; ++t)
    {
        const double x = in.At(0, t);
        // Both feedback terms are added, not subtracted, because the stored output coefficients
        // already carry their sign.
        const double y = c.inputCoeff0 * x + c.inputCoeff1 * x1 + c.inputCoeff2 * x2 + c.outputCoeff1 * y1 +
                         c.outputCoeff2 * y2;
        ASSERT_NEAR(out.At(0, t), y, 1e-6) << t;
        // The older values are moved first; writing x1 or y1 earlier would lose the sample that x2
        // or y2 needs.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
    }
}

// With no gain a shelf must be transparent wherever its corner lies, so both ends of the range and
// the middle are tried. The small tolerance leaves room for rounding in the recursion.
TEST(CBiquadFilter, ZeroDecibelsPassesTheSignal)
{
    for (const SShelfKind& kind : kShelves)
        for (const double frequency : {20.0, 1000.0, 22000.0})
        {
            SCOPED_TRACE(kind.name);
            SCOPED_TRACE(frequency);
            const auto filter = kind.make(2);
            SetUpWithDefaults(*filter, 512);
            SetParams(*filter, {frequency, 0.0});
            CTestAudioBuffers in(2, 512), out(2, 512);
            FillNoise(in, 2, 512);
            filter->ProcessNoSilenceCheck(Block(in, out, 512));
            for (std::int32_t c = 0; c < 2; ++c)
                for (std::int32_t t = 0; t < 512; ++t)
                    ASSERT_NEAR(out.At(c, t), in.At(c, t), 1e-7) << c << " " << t;
        }
}

TEST(CBiquadFilter, ChannelCountsBeyondTheStatesStayUnfiltered)
{
    const SShelfKind& kind = kShelves[1];
    // A one-channel filter gives the expected result for channel 0, which both uneven layouts
    // below must match exactly.
    const auto reference = kind.make(1);
    SetUpWithDefaults(*reference, 128);
    SetParams(*reference, {300.0, 9.0});
    CTestAudioBuffers in(2, 128), expected(1, 128);
    FillNoise(in, 2, 128);
    reference->ProcessNoSilenceCheck(Block(in, expected, 128));

    // Two inputs, one output: one state, only channel 0 filtered.
    const auto twoToOne = kind.make(2);
    // The last two arguments are the numbers of inputs and outputs.
    SetUpWithDefaults(*twoToOne, 128, 48000.0, 2, 1);
    SetParams(*twoToOne, {300.0, 9.0});
    CTestAudioBuffers mono(1, 128);
    twoToOne->ProcessNoSilenceCheck(Block(in, mono, 128));
    for (std::int32_t t = 0; t < 128; ++t)
        ASSERT_EQ(mono.At(0, t), expected.At(0, t)) << t;

    // One input, two outputs: the second output is silent.
    const auto oneToTwo = kind.make(2);
    SetUpWithDefaults(*oneToTwo, 128, 48000.0, 1, 2);
    SetParams(*oneToTwo, {300.0, 9.0});
    // The outputs start at 0.5, so the zeros in channel 1 must have been written by the filter.
    // The input buffer does hold noise in its second channel, which must not leak through.
    CTestAudioBuffers stereo(2, 128, false, 0.5f);
    oneToTwo->ProcessNoSilenceCheck(Block(in, stereo, 128));
    for (std::int32_t t = 0; t < 128; ++t)
    {
        ASSERT_EQ(stereo.At(0, t), expected.At(0, t)) << t;
        ASSERT_EQ(stereo.At(1, t), 0.0f) << t;
    }
}

TEST(CBiquadFilter, SkippedSilentBlockRestartsFromRest)
{
    const SShelfKind& kind = kShelves[0];
    const auto used = kind.make(1);
    const auto fresh = kind.make(1);
    for (IFilter* filter : {static_cast<IFilter*>(used.get()), static_cast<IFilter*>(fresh.get())})
    {
        SetUpWithDefaults(*filter, 64);
        SetParams(*filter, {2000.0, -6.0});
    }
    CTestAudioBuffers noise(1, 64), next(1, 64), out(1, 64), silence(1, 64), expected(1, 64);
    FillNoise(noise, 1, 64, 3);
    FillNoise(next, 1, 64, 4);
    // This block leaves history in the used filter; without it the test could not tell a reset
    // from no reset.
    used->ProcessNoSilenceCheck(Block(noise, out, 64));
    // False means that the silent block was skipped. The skip must also clear the history, or the
    // tail of the first noise would sound in the next block.
    EXPECT_FALSE(used->Process(Block(silence, out, 64)));

    used->ProcessNoSilenceCheck(Block(next, out, 64));
    fresh->ProcessNoSilenceCheck(Block(next, expected, 64));
    // Equality is exact, since any history left over would separate the used filter from the fresh
    // one.
    for (std::int32_t t = 0; t < 64; ++t)
        ASSERT_EQ(out.At(0, t), expected.At(0, t)) << t;
}

TEST(CBiquadFilter, RefreshFlagsCurvesOnlyWhenCoefficientsChanged)
{
    const auto filter = kShelves[0].make(1);
    SetUpWithDefaults(*filter, 64);
    // The first refresh takes over the coefficients from the setup. Once the flags are cleared, a
    // second refresh has nothing new to report.
    filter->RefreshOutputObjects();
    ClearCurveFlags(*filter);
    filter->RefreshOutputObjects();
    EXPECT_EQ(CurveFlags(*filter), std::vector<bool>(3, false));

    // The same values again recompute equal coefficients.
    SetParams(*filter, {500.0, 0.0});
    filter->RefreshOutputObjects();
    EXPECT_EQ(CurveFlags(*filter), std::vector<bool>(3, false));

    // Moving only the gain changes the coefficients, and all three curves depend on them.
    SetParams(*filter, {500.0, 3.0});
    filter->RefreshOutputObjects();
    EXPECT_EQ(CurveFlags(*filter), std::vector<bool>(3, true));
}

TEST(CBiquadFilter, ParametersBeforeTheFirstSetupAreIgnored)
{
    const auto filter = kShelves[0].make(1);
    // No setup has run yet, so these values are dropped, and none are sent again after Setup.
    SetParams(*filter, {1000.0, 12.0});
    CProcessSetup setup;
    setup.maxBlockSize = 16;
    filter->Setup(setup, 48000.0);
    const Functions::CBiquadGain& gain = GainCurve(*filter);
    EXPECT_EQ(CurveFlags(*filter), std::vector<bool>(3, false));
    EXPECT_EQ(gain.inputCoeff0, 1.0); // never copied from the filter's zero coefficients

    // The input is not silent and the output starts at 1, so the zeros checked below come from
    // filtering with zero coefficients, not from untouched buffers.
    CTestAudioBuffers in(1, 16, false, 0.25f), out(1, 16, false, 1.0f);
    filter->ProcessNoSilenceCheck(Block(in, out, 16));
    for (std::int32_t t = 0; t < 16; ++t)
        ASSERT_EQ(out.At(0, t), 0.0f);
}

// A ramp over a block must sound like the same block cut into one-sample blocks, each
// at the ramp's value for that sample: gain linear in decibels, frequency linear in
// hertz, coefficients recomputed every sample.
TEST(CBiquadFilter, RampRecomputesCoefficientsEverySampleAndEndsOnTheTarget)
{
    struct SRamp
    {
        double fromFrequency, toFrequency, fromGain, toGain;
    };
    // The rows ramp the gain alone, then the frequency alone, then both together in the falling
    // direction.
    const SRamp ramps[] = {{1000.0, 1000.0, 0.0, 12.0}, {200.0, 5000.0, -6.0, -6.0}, {8000.0, 300.0, 10.0, -20.0}};
    constexpr std::int32_t kLength = 64;
    for (const SShelfKind& kind : kShelves)
        for (const SRamp& r : ramps)
        {
            SCOPED_TRACE(kind.name);
            SCOPED_TRACE(r.toFrequency);
            const auto ramped = kind.make(1);
            const auto stepped = kind.make(1);
            SetUpWithDefaults(*ramped, kLength);
            SetUpWithDefaults(*stepped, kLength);
            CTestAudioBuffers in(1, kLength), out(1, kLength), one(1, 1), oneOut(1, 1);
            FillNoise(in, 1, kLength, 7);

            CParamsRamp ramp(*ramped);
            // The ramp object must live through this call, because the block holds the address of
            // the variations that Prepare returns.
            ramped->ProcessNoSilenceCheck(
                Block(in, out, kLength, &ramp.Prepare({r.fromFrequency, r.fromGain}, {r.toFrequency, r.toGain}, kLength)));
            for (std::int32_t t = 0; t < kLength; ++t)
            {
                // The share runs from 0 to 63/64, so sample 0 has the starting values and the
                // target lies one step past the last sample. In the first row, sample 32 has share
                // 0.5 and a gain of 6 dB.
                const double share = static_cast<double>(t) / kLength;
                SetParams(*stepped, {r.fromFrequency + (r.toFrequency - r.fromFrequency) * share,
                                     r.fromGain + (r.toGain - r.fromGain) * share});
                one.At(0, 0) = in.At(0, t);
                // The history in the stepped filter carries over from one single-sample block to
                // the next, so changing parameters must not reset it.
                stepped->ProcessNoSilenceCheck(Block(one, oneOut, 1));
                ASSERT_NEAR(out.At(0, t), oneOut.At(0, 0), 1e-5) << t;
            }

            // The last step stopped at 63/64 of the way, so the stepped filter is moved to the
            // target before the comparison.
            SetParams(*stepped, {r.toFrequency, r.toGain});
            // The ramped filter gets no parameters after its block: the ramp itself must leave the
            // target's coefficients behind.
            const Functions::CBiquadGain& end = GainCurve(*ramped);
            const Functions::CBiquadGain& target = GainCurve(*stepped);
            EXPECT_TRUE(end.HasSameValues(target));
        }
}

// Every channel count and layout runs the same kernel and the same ramp, whichever
// block loop serves it.
TEST(CBiquadFilter, EveryLayoutFiltersEachChannelAlike)
{
    constexpr std::int32_t kLength = 96;
    struct SLayout
    {
        std::int32_t inputs, outputs;
    };
    // Equal counts from one to five channels are mixed with the two uneven cases, one input to two
    // outputs and the reverse.
    const SLayout layouts[] = {{1, 1}, {2, 2}, {3, 3}, {1, 2}, {2, 1}, {5, 5}};
    for (const bool ramped : {false, true})
    {
        const auto reference = kShelves[0].make(1);
        SetUpWithDefaults(*reference, kLength);
        // The ramp below starts at these same values, so the steady and ramped passes begin from
        // the same filter.
        SetParams(*reference, {700.0, 5.0});
        CTestAudioBuffers mono(1, kLength), expected(1, kLength);
        FillNoise(mono, 1, kLength, 21);
        CParamsRamp referenceRamp(*reference);
        reference->ProcessNoSilenceCheck(Block(
            mono, expected, kLength, ramped ? &referenceRamp.Prepare({700.0, 5.0}, {3000.0, -8.0}, kLength) : nullptr));

        for (const SLayout& layout : layouts)
        {
            SCOPED_TRACE(::testing::Message() << (ramped ? "ramp " : "steady ") << layout.inputs << " in "
                                              << layout.outputs << " out");
            // The filter is always made for five channels, and the setup then narrows it to the
            // layout, so unused channels must not affect the used ones.
            const auto filter = kShelves[0].make(5);
            SetUpWithDefaults(*filter, kLength, 48000.0, layout.inputs, layout.outputs);
            SetParams(*filter, {700.0, 5.0});
            CTestAudioBuffers in(layout.inputs, kLength, true), out(layout.outputs, kLength, true, 0.5f);
            // All inputs carry the same noise, so one mono result is the expected output of every
            // filtered channel.
            for (std::int32_t c = 0; c < layout.inputs; ++c)
                for (std::int32_t t = 0; t < kLength; ++t)
                    in.At(c, t) = mono.At(0, t);
            CParamsRamp ramp(*filter);
            filter->ProcessNoSilenceCheck(
                Block(in, out, kLength, ramped ? &ramp.Prepare({700.0, 5.0}, {3000.0, -8.0}, kLength) : nullptr));
            for (std::int32_t c = 0; c < layout.outputs; ++c)
                for (std::int32_t t = 0; t < kLength; ++t)
                    ASSERT_EQ(out.At(c, t), c < layout.inputs ? expected.At(0, t) : 0.0f) << c << " " << t;
        }
    }
}

// Stereo outputs laid crosswise over the inputs (each channel written where the other
// is read): every frame is read before it is written, as the frame loop does, with
// and without a ramp, for the second- and the first-order recursion.
TEST(CBiquadFilter, CrossedInPlaceChannelsReadTheirInputsFirst)
{
    constexpr std::int32_t kLength = 64;
    // The functions return the common interface, which lets two different filter classes share one
    // loop.
    const std::function<std::unique_ptr<IFilter>(std::int32_t)> kinds[] = {
        [](std::int32_t n) { return std::make_unique<CHighShelfFilter>(n); },
        [](std::int32_t n) { return std::make_unique<CHighShelfMonoQuadFilter>(n); },
    };
    for (const auto& make : kinds)
        for (const bool ramped : {false, true})
        {
            SCOPED_TRACE(ramped ? "ramp" : "steady");
            // The reference writes to separate buffers, so its result cannot depend on the order
            // of reading and writing.
            CTestAudioBuffers source(2, kLength), expected(2, kLength);
            FillNoise(source, 2, kLength, 5);
            const auto reference = make(2);
            SetUpWithDefaults(*reference, kLength);
            SetParams(*reference, {900.0, 9.0});
            CParamsRamp referenceRamp(*reference);
            reference->ProcessNoSilenceCheck(Block(
                source, expected, kLength, ramped ? &referenceRamp.Prepare({900.0, 9.0}, {4000.0, -3.0}, kLength) : nullptr));

            const auto filter = make(2);
            SetUpWithDefaults(*filter, kLength);
            SetParams(*filter, {900.0, 9.0});
            CTestAudioBuffers in(2, kLength);
            in.Raw() = source.Raw();
            // Channel 1 starts kLength samples after channel 0, so output 0 lands on input 1 and
            // output 1 on input 0. Filtering all of channel 0 first would make channel 1 read
            // samples already filtered.
            CAudioStream crosswise[2] = {CAudioStream(in.Raw().data() + kLength, kLength, 0, 1),
                                         CAudioStream(in.Raw().data(), kLength, 0, 1)};
            CAudioStreams outputs(2, crosswise, false);
            CParamsRamp ramp(*filter);
            CProcessData data =
                Block(in, in, kLength, ramped ? &ramp.Prepare({900.0, 9.0}, {4000.0, -3.0}, kLength) : nullptr);
            // Only the outputs are redirected. The streams are local and must outlive the
            // processing call.
            data.outputs = &outputs;
            filter->ProcessNoSilenceCheck(data);
            for (std::int32_t c = 0; c < 2; ++c)
                for (std::int32_t t = 0; t < kLength; ++t)
                    ASSERT_EQ(in.At(1 - c, t), expected.At(c, t)) << c << " " << t;
        }
}

TEST(CBiquadFilter, ProcessingAllocatesNothingRampsIncluded)
{
    for (const SShelfKind& kind : kShelves)
    {
        SCOPED_TRACE(kind.name);
        const auto filter = kind.make(2);
        SetUpWithDefaults(*filter, 256);
        CTestAudioBuffers in(2, 256), out(2, 256), silence(2, 256);
        FillNoise(in, 2, 256);
        // The ramp is prepared before counting starts, so only what happens while blocks are
        // processed is measured.
        CParamsRamp ramp(*filter);
        const IConstFilterPropertiesVariations& variations = ramp.Prepare({100.0, -12.0}, {9000.0, 12.0}, 256);
        Corvel::Test::CAllocationCounter counter;
        // A steady block, a ramped block and a skipped silent block each take their turn. The last
        // goes through Process because the other call makes no silence check.
        filter->ProcessNoSilenceCheck(Block(in, out, 256));
        filter->ProcessNoSilenceCheck(Block(in, out, 256, &variations));
        filter->Process(Block(silence, out, 256));
        EXPECT_EQ(counter.GetCount(), 0u);
    }
}

TEST(CBiquadFilter, ShelvesHoldTheWorkRecordOfTheirSetUp)
{
    for (const SShelfKind& kind : kShelves)
    {
        SCOPED_TRACE(kind.name);
        const auto filter = kind.make(2);
        TestSupport::ExpectWorkRecordFollowsSetUp<CBiquadFilter>(*filter);
    }
}

TEST(CBiquadFilter, CloneSoundsLikeItsSource)
{
    const auto filter = kShelves[1].make(2);
    SetUpWithDefaults(*filter, 64);
    SetParams(*filter, {250.0, -9.0});
    CTestAudioBuffers in(2, 64), out(2, 64), cloneOut(2, 64);
    FillNoise(in, 2, 64);
    // Running a block first gives the source some history for the clone to take over.
    filter->ProcessNoSilenceCheck(Block(in, out, 64));

    // Clone hands ownership to the caller, so the raw pointer goes straight into a unique_ptr.
    const std::unique_ptr<IFilter> clone(filter->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetProductInfo().GetName(), "Low Shelf Filter");
    EXPECT_EQ(CurveFlags(*clone), std::vector<bool>(3, false));
    EXPECT_EQ(clone->GetOutputCurvesValues().GetCount(), 3);
    // The curves must be separate objects; if they were shared, refreshing one filter would alter
    // the other's curves.
    EXPECT_NE(&clone->GetOutputCurvesValues().GetValue(0), &filter->GetOutputCurvesValues().GetValue(0));

    FillNoise(in, 2, 64, 9);
    filter->ProcessNoSilenceCheck(Block(in, out, 64));
    clone->ProcessNoSilenceCheck(Block(in, cloneOut, 64));
    // Exact equality on this second block shows that the history was cloned too. A clone starting
    // from rest would differ in its first samples.
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t t = 0; t < 64; ++t)
            ASSERT_EQ(cloneOut.At(c, t), out.At(c, t));
}

// The audio thread ramps while another thread refreshes the curves: the refresh must
// only ever see published coefficient sets, and the last refresh the final one.
TEST(CBiquadFilter, CurvesRefreshWhileTheAudioThreadRamps)
{
    const auto filter = kShelves[0].make(1);
    SetUpWithDefaults(*filter, 32);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        CTestAudioBuffers in(1, 32), out(1, 32);
        FillNoise(in, 1, 32);
        CParamsRamp ramp(*filter);
        for (int block = 0; block < 400; ++block)
        {
            // Even blocks rise from -12 to 12 dB and odd ones fall back, so each block starts
            // where the one before ended.
            const double from = block % 2 == 0 ? -12.0 : 12.0;
            filter->ProcessNoSilenceCheck(Block(in, out, 32, &ramp.Prepare({1000.0, from}, {1000.0, -from}, 32)));
        }
        // Block 399 ends at -12 dB. Setting 12 dB afterwards gives the final refresh a value that
        // no earlier result from the last ramp could match.
        SetParams(*filter, {1000.0, 12.0});
        done.store(true);
    });
    int refreshes = 0;
    // The second condition makes at least one refresh happen even if the audio thread finishes
    // first.
    while (!done.load() || refreshes == 0)
    {
        filter->RefreshOutputObjects();
        const double value = filter->GetOutputCurvesValues().GetValue(0).Evaluate(1000.0);
        ASSERT_TRUE(std::isfinite(value));
        ++refreshes;
    }
    audio.join();
    // After the join nothing else touches the filter, so this refresh must pick up the last
    // published set, with a first coefficient of about 3.73.
    EXPECT_NEAR(GainCurve(*filter).inputCoeff0, kShelves[0].coefficients[0], 1e-6);
}

} // namespace
} // namespace Corvel::Audio::DSP::Filters

namespace Corvel::Audio::DSP::Filters {
namespace {

// A shelf frequency beyond half the sample rate (22 kHz at 32 kHz) is designed at the
// largest angle the formulas keep stable, so a low host rate never makes the output grow.
TEST(CBiquadFilter, ShelfFrequencyAboveHalfTheSampleRateStaysStable)
{
    // One block holds a full second at 32 kHz, long enough for an unstable recursion to grow past
    // the limit.
    constexpr std::int32_t kLength = 32000;
    for (const SShelfKind& kind : kShelves)
    {
        SCOPED_TRACE(kind.name);
        const auto filter = kind.make(1);
        TestSupport::SetUpWithDefaults(*filter, kLength, 32000.0);
        TestSupport::SetParams(*filter, {22000.0, 12.0});
        TestSupport::CTestAudioBuffers in(1, kLength), out(1, kLength);
        TestSupport::FillNoise(in, 1, kLength);
        filter->ProcessNoSilenceCheck(TestSupport::Block(in, out, kLength));
        for (std::int32_t t = 0; t < kLength; ++t)
            ASSERT_LT(std::abs(out.At(0, t)), 100.0f) << t;
    }
}

} // namespace
} // namespace Corvel::Audio::DSP::Filters
